#!/usr/bin/env node
// Writes the C++ source that carries the report page's files inside velstrom-data (the page's
// template, style and script, and the charting libraries installed by npm ci), and the
// third-party notices of those libraries. The page's script is written as modules, one file
// each in page/ (module.exports and require('name')), bundled here into the one script that
// the page carries, so that the page still needs no other file. Run by the build:
//   node embed-assets.js SOURCE_DIR NODE_MODULES_DIR OUTPUT_CPP OUTPUT_NOTICES
'use strict';

const fs = require('fs');
const path = require('path');

const [sourceDir, modulesDir, outputCpp, outputNotices] = process.argv.slice(2);
if (!outputNotices) {
  console.error('usage: embed-assets.js SOURCE_DIR NODE_MODULES_DIR OUTPUT_CPP OUTPUT_NOTICES');
  process.exit(2);
}

// The browser builds, in the order the page loads them: vega-lite and vega-embed need vega.
// vega-embed's build includes vega-interpreter, which evaluates expressions without eval.
const LIBRARIES = [
  { name: 'vega', file: 'vega/build/vega.min.js' },
  { name: 'vega-lite', file: 'vega-lite/build/vega-lite.min.js' },
  { name: 'vega-embed', file: 'vega-embed/build/vega-embed.min.js' },
];

function fail(message) {
  console.error(`embed-assets.js: ${message}`);
  process.exit(1);
}

function readText(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch (error) {
    fail(`cannot read ${file}: ${error.message}`);
  }
  return '';
}

// An inline script ends at the first "</script", and "<!--" changes how the HTML parser
// reads the rest; neither may be inside a script that the page carries as it is.
function scriptText(file) {
  const text = readText(file).replace(/\n\/\/# sourceMappingURL=\S*\s*$/, '\n');
  if (/<\/script/i.test(text) || text.includes('<!--')) {
    fail(`${file} holds "</script" or "<!--" and cannot be put into the page as it is`);
  }
  return text;
}

// The modules of page/ in one script: each a function of its own scope, run once when first
// required; main.js starts the page.
function bundledScript(folder) {
  const names = fs.readdirSync(folder).filter((n) => n.endsWith('.js')).sort();
  if (!names.includes('main.js')) fail(`${folder} has no main.js`);
  let bundle =
    '// The report page\'s script, bundled by embed-assets.js from the modules in tools/report/page.\n' +
    '(function () {\n' +
    "  'use strict';\n" +
    '  const definitions = {\n';
  for (const name of names) {
    const text = scriptText(path.join(folder, name));
    bundle += `    ${JSON.stringify(name.replace(/\.js$/, ''))}: function (module, exports, require) {\n${text}\n    },\n`;
  }
  bundle +=
    '  };\n' +
    '  const loaded = {};\n' +
    '  function require(name) {\n' +
    '    if (!(name in definitions)) throw new Error(`no module ${name} in the page`);\n' +
    '    if (!loaded[name]) {\n' +
    '      const module = { exports: {} };\n' +
    '      loaded[name] = module;\n' +
    '      definitions[name].call(undefined, module, module.exports, require);\n' +
    '    }\n' +
    '    return loaded[name].exports;\n' +
    '  }\n' +
    "  require('main');\n" +
    '})();\n';
  return bundle;
}

function versionOf(name) {
  return JSON.parse(readText(path.join(modulesDir, name, 'package.json'))).version;
}

function licenceFile(folder) {
  const names = fs.readdirSync(folder).filter((n) => /^(licen[cs]e|copying)([-.][\w.-]*)?$/i.test(n));
  return names.length ? path.join(folder, names.sort()[0]) : null;
}

function installedPackages() {
  const found = [];
  const visit = (folder, prefix) => {
    for (const entry of fs.readdirSync(folder).sort()) {
      if (entry.startsWith('.')) continue;
      const full = path.join(folder, entry);
      if (entry.startsWith('@')) {
        visit(full, `${entry}/`);
      } else if (fs.existsSync(path.join(full, 'package.json'))) {
        const manifest = JSON.parse(readText(path.join(full, 'package.json')));
        found.push({ name: prefix + entry, version: manifest.version, licence: manifest.license, folder: full });
      }
    }
  };
  visit(modulesDir, '');
  return found;
}

function noticesText() {
  const packages = installedPackages();
  const groups = new Map();
  for (const p of packages) {
    const file = licenceFile(p.folder);
    if (!file) fail(`${p.name} ${p.version} has no licence file`);
    const text = readText(file).replace(/\r\n/g, '\n').trim();
    if (!groups.has(text)) groups.set(text, []);
    groups.get(text).push(p);
  }
  const builds = LIBRARIES.map((l) => `${l.name} ${versionOf(l.name)}`).join(', ');
  let notices =
    'Third-party software in the materials report of velstrom-data\n' +
    '\n' +
    `The report page carries the browser builds of ${builds}.\n` +
    `vega-embed's build includes vega-interpreter ${versionOf('vega-interpreter')} and ` +
    `vega-tooltip ${versionOf('vega-tooltip')}. The build installs them\n` +
    'from the npm registry, pinned by tools/report/package-lock.json. Below are the licences\n' +
    'of every package that npm installs with them, grouped where the text is the same; a few\n' +
    "(such as yargs) serve only the packages' command-line tools and are not in the page.\n";
  for (const [text, members] of groups) {
    const names = members.map((p) => `${p.name} ${p.version} (${p.licence})`).join(', ');
    notices += `\n${'='.repeat(78)}\n${names}\n${'-'.repeat(78)}\n${text}\n`;
  }
  return notices;
}

// A C++ string literal of the text, in pieces of one source line each.
function literal(text) {
  const bytes = Buffer.from(text, 'utf8');
  const lines = [];
  let line = '';
  for (const byte of bytes) {
    if (byte === 0x0a) {
      line += '\\n';
      lines.push(line);
      line = '';
      continue;
    }
    if (byte === 0x5c) line += '\\\\';
    else if (byte === 0x22) line += '\\"';
    else if (byte === 0x3f) line += '\\?'; // never part of a trigraph
    else if (byte >= 0x20 && byte < 0x7f) line += String.fromCharCode(byte);
    else line += '\\' + byte.toString(8).padStart(3, '0');
    if (line.length >= 4000) {
      lines.push(line);
      line = '';
    }
  }
  if (line.length || !lines.length) lines.push(line);
  return { source: lines.map((l) => `    "${l}"`).join('\n'), size: bytes.length };
}

function definition(name, text) {
  const { source, size } = literal(text);
  return `const std::string_view ${name}{\n${source},\n    ${size}};\n`;
}

const notices = noticesText();
let cpp =
  '// Generated by tools/report/embed-assets.js from the report page\'s files and the charting\n' +
  '// libraries that npm installed; do not edit.\n' +
  '#include "tools/report_assets.h"\n\n' +
  '// The libraries are longer than the 65,536 characters that the standard asks every compiler\n' +
  '// to take in one literal; GCC and Clang take any length.\n' +
  '#pragma GCC diagnostic ignored "-Woverlength-strings"\n\n' +
  'namespace velstrom::datatool {\n\n' +
  definition('kReportPageTemplate', readText(path.join(sourceDir, 'page.html'))) + '\n' +
  definition('kReportStyle', readText(path.join(sourceDir, 'page.css'))) + '\n' +
  definition('kReportPageScript', bundledScript(path.join(sourceDir, 'page'))) + '\n' +
  definition('kThirdPartyNotices', notices) + '\n';
LIBRARIES.forEach((library, i) => {
  cpp += definition(`kChartLibrary${i}`, scriptText(path.join(modulesDir, library.file))) + '\n';
});
cpp += 'const std::array<ChartLibrary, ' + LIBRARIES.length + '> kChartLibraries{{\n';
LIBRARIES.forEach((library, i) => {
  cpp += `    {"${library.name}", "${versionOf(library.name)}", kChartLibrary${i}},\n`;
});
cpp += '}};\n\n} // namespace velstrom::datatool\n';

fs.writeFileSync(outputCpp, cpp);
fs.writeFileSync(outputNotices, notices);
