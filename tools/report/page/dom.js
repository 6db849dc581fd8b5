// Small helpers for the page's elements. Every text reaches the page through textContent,
// never as markup: the data file's texts are any text at all.
'use strict';

const byId = (id) => document.getElementById(id);

function element(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined && text !== null) node.textContent = text;
  if (className) node.className = className;
  return node;
}

module.exports = { byId, element };
