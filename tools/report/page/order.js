// Picking a value by its place in the order without sorting them all: the middle of the
// merit line's range, and the value that the best of a ranking are cut off at.
'use strict';

// The value that would stand at place k were the values sorted (they are reordered).
function nthSmallest(values, k) {
  let left = 0;
  let right = values.length - 1;
  while (left < right) {
    const pivot = values[(left + right) >> 1];
    let i = left;
    let j = right;
    while (i <= j) {
      while (values[i] < pivot) ++i;
      while (values[j] > pivot) --j;
      if (i <= j) {
        const t = values[i];
        values[i++] = values[j];
        values[j--] = t;
      }
    }
    if (k <= j) right = j;
    else if (k >= i) left = i;
    else break;
  }
  return values[k];
}

module.exports = { nthSmallest };
