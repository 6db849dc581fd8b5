// Family bubbles: each family's materials wrapped in a rounded, padded envelope, as the
// textbooks' charts draw them. The work is done in the chart's own drawing space (log or
// linear, scaled to its width and height) so that the padding is round on the screen: the
// convex hull of the points, grown by a radius, its corners arcs. One material gets a circle,
// two a capsule: a bubble of their own size.
'use strict';

const ARC_STEP = Math.PI / 12;

// Convex hull (Andrew's monotone chain), counter-clockwise, collinear points left out.
function hull(points) {
  const sorted = points.slice().sort((p, q) => p[0] - q[0] || p[1] - q[1]);
  const unique = sorted.filter((p, i) => i === 0 || p[0] !== sorted[i - 1][0] || p[1] !== sorted[i - 1][1]);
  if (unique.length < 3) return unique;
  const cross = (o, a, b) => (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  const chain = (list) => {
    const out = [];
    for (const p of list) {
      while (out.length >= 2 && cross(out[out.length - 2], out[out.length - 1], p) <= 0) out.pop();
      out.push(p);
    }
    out.pop();
    return out;
  };
  return chain(unique).concat(chain(unique.slice().reverse()));
}

// The outline, as a closed list of points, of everything within `radius` of the points.
function bubble(points, radius) {
  const corners = hull(points);
  if (corners.length === 0) return [];
  const outline = [];
  const arc = ([u, v], from, to) => {
    while (to < from) to += 2 * Math.PI;
    const steps = Math.max(1, Math.ceil((to - from) / ARC_STEP));
    for (let k = 0; k <= steps; ++k) {
      const t = from + ((to - from) * k) / steps;
      outline.push([u + radius * Math.cos(t), v + radius * Math.sin(t)]);
    }
  };
  if (corners.length === 1) {
    arc(corners[0], 0, 2 * Math.PI);
    return outline;
  }
  // The outward normal of an edge of a counter-clockwise outline points to its right.
  const normalAngle = (a, b) => Math.atan2(-(b[0] - a[0]), b[1] - a[1]);
  const n = corners.length;
  for (let i = 0; i < n; ++i) {
    const before = corners[(i + n - 1) % n];
    const here = corners[i];
    const after = corners[(i + 1) % n];
    arc(here, normalAngle(before, here), normalAngle(here, after));
  }
  outline.push(outline[0]);
  return outline;
}

module.exports = { hull, bubble };
