// Family bubbles: each family's materials wrapped in a rounded, padded envelope, as the
// textbooks' charts draw them. The work is done in the chart's own drawing space (log or
// linear, scaled to its width and height) so that the padding is round on the screen: the
// convex hull of the points, grown by a radius, its corners arcs. One material gets a circle,
// two a capsule: a bubble of their own size. A family's materials that lie far from all the
// others (lead among the metals) get a bubble of their own, the same colour, rather than
// stretching one hull into a spike across the chart.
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

// The groups of points that a chain of steps no longer than `reach` joins (single linkage).
// Past a few thousand points, one group: the chart then draws cells, not materials.
const MOST_GROUPED = 3000;
function groups(points, reach) {
  if (points.length > MOST_GROUPED) return [points];
  const parent = points.map((p, i) => i);
  const root = (i) => {
    while (parent[i] !== i) {
      parent[i] = parent[parent[i]];
      i = parent[i];
    }
    return i;
  };
  const far = reach * reach;
  for (let i = 0; i < points.length; ++i) {
    for (let j = i + 1; j < points.length; ++j) {
      const du = points[i][0] - points[j][0];
      const dv = points[i][1] - points[j][1];
      if (du * du + dv * dv <= far) parent[root(i)] = root(j);
    }
  }
  const joined = new Map();
  points.forEach((p, i) => {
    const r = root(i);
    if (!joined.has(r)) joined.set(r, []);
    joined.get(r).push(p);
  });
  return [...joined.values()].sort((a, b) => b.length - a.length);
}

module.exports = { hull, bubble, groups };
