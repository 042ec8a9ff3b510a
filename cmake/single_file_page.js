// node single_file_page.js SITE_DIR OUTPUT: writes the page of SITE_DIR (torvane.html, torvane.js,
// torvane.wasm) as one file that works opened from disk. The script goes inline, and the
// WebAssembly gzipped, in base64, in an element the page reads (#wasm, see desktop_web.html):
// little more than half the bytes of the base64 of the raw module that Emscripten's own single
// file carries, which also compresses worse (base64 hides repeats that are not 3-byte aligned).
// The tab's icon goes inline too; the app's manifest and home-screen icon stay with site/, since
// installing needs a web server.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {withPolicy} = require('./page_policy.js');

const [site, output] = process.argv.slice(2);
const read = name => fs.readFileSync(path.join(site, name));
const html = read('torvane.html').toString();
const glue = read('torvane.js').toString();
const wasm = zlib.gzipSync(read('torvane.wasm'), {level: 9}).toString('base64');

const fail = what => { console.error('single_file_page.js: ' + what); process.exit(1); };
const tag = '<script async type="text/javascript" src="torvane.js"></script>';
if (html.split(tag).length !== 2) fail('the page does not load torvane.js exactly once');
if (!html.includes('<body>')) fail('the page has no <body>');
// Inline, "</script" would end the script early.
if (/<\/script/i.test(glue)) fail('torvane.js holds "</script"');

const siteOnly = /^<link rel="(manifest|apple-touch-icon)"[^>]*>\n/gm;
if ((html.match(siteOnly) || []).length !== 2) fail('the page does not link one manifest and one apple-touch-icon');
const favicon = /(<link rel="icon" type="image\/png"[^>]* href=")([^"]+)"/;
const icon = html.match(favicon);
if (!icon) fail('the page links no PNG icon');

// The module ahead of the page's own script, which looks for it as it starts.
const page = html.replace(siteOnly, '')
                 .replace(favicon, (_, link, file) => `${link}data:image/png;base64,${read(file).toString('base64')}"`)
                 .replace('<body>', () => `<body>\n<script id="wasm" type="application/gzip">${wasm}</script>`)
                 .replace(tag, () => `<script>\n${glue}\n</script>`);
// Its own resources are in the file itself; the module is fetched from its data: address.
fs.writeFileSync(output, withPolicy(page, {'img-src': ['data:'], 'connect-src': ['data:']}));
