// The page's Content-Security-Policy, shared by its two forms (cmake/site_app.js,
// cmake/single_file_page.js): nothing but the page's own resources, its inline scripts and
// styles each allowed by the hash of its text, never as 'unsafe-inline'.
'use strict';
const crypto = require('crypto');

// The hash sources of the inline elements <tag>…</tag> (with no attributes: <script src> and
// data blocks such as <script type="application/gzip"> are not inline code).
function inlineHashes(html, tag) {
    const element = new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`, 'g');
    return [...html.matchAll(element)].map(
        ([, text]) => `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`);
}

// `html` with the policy whose further sources are `own` (a map from directive to sources,
// e.g. {'script-src': ["'self'"]}) as its first element after <meta charset>, in place of any
// policy it had.
function withPolicy(html, own) {
    const directives = {
        'default-src': ["'none'"],
        // The WebAssembly module is compiled from the page's own bytes.
        'script-src': [...(own['script-src'] || []), "'wasm-unsafe-eval'", ...inlineHashes(html, 'script')],
        'style-src': inlineHashes(html, 'style'),
        'base-uri': ["'none'"],
        'form-action': ["'none'"],
    };
    for (const [name, sources] of Object.entries(own))
        if (name !== 'script-src') directives[name] = sources;
    const policy = Object.entries(directives).map(([name, sources]) => [name, ...sources].join(' ')).join('; ');
    const meta = `<meta http-equiv="Content-Security-Policy" content="${policy}">`;
    const old = /<meta http-equiv="Content-Security-Policy"[^>]*>\n/;
    const charset = '<meta charset="utf-8">\n';
    if (!html.includes(charset)) throw new Error('the page has no <meta charset="utf-8">');
    return html.replace(old, '').replace(charset, () => charset + meta + '\n');
}

module.exports = {withPolicy};
