// node site_app.js SITE_DIR VERSION WORKER: makes the page of SITE_DIR (torvane.html, its
// script, WebAssembly, manifest and icons) an app that works offline: torvane.html gets its
// Content-Security-Policy, and SITE_DIR/service-worker.js, from WORKER
// (src/window/desktop_web_worker.js), keeps every other file of the folder in a cache named
// VERSION-<their hash>, so that any change to any of them is a new version.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const {withPolicy} = require('./page_policy.js');

const [site, version, worker] = process.argv.slice(2);
const workerName = 'service-worker.js';
const page = path.join(site, 'torvane.html');
fs.writeFileSync(page, withPolicy(fs.readFileSync(page).toString(), {
    'script-src': ["'self'"],
    'img-src': ["'self'"],
    'connect-src': ["'self'"],
    'manifest-src': ["'self'"],
    'worker-src': ["'self'"],
}));

const template = fs.readFileSync(worker);
const files = fs.readdirSync(site).filter(name => name !== workerName).sort();
const hash = crypto.createHash('sha256').update(template);
for (const name of files) hash.update(name + '\0').update(fs.readFileSync(path.join(site, name)));
const stamp = {version: version + '-' + hash.digest('hex').slice(0, 16), files};
fs.writeFileSync(path.join(site, workerName), `const site = ${JSON.stringify(stamp)};\n${template}`);
