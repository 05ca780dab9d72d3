#!/usr/bin/env node
// Writes the library files that the rich text editor's page embeds, from the pinned npm packages, into one folder
// that the build turns into Qt resources:
//   editor.css      the script library's editor style sheet
//   contents.css    its content style sheet, the editing area's root rule set to Helvetica 16px
//   inline.css      the content rules written for the class "sun-editor-inline" (the inline-style export)
//   codemirror.css  the code view library's style sheet and its dark theme
//   fontawesome.css the icon font style sheet with its WOFF2 fonts as base64
//   codemirror.js   the code view library with its xml, css and htmlmixed modes
//   suneditor.js    the script library with its plug-ins
//   langs.js        the script library's language packs
//
// Usage: generate-page-assets.js <node_modules> <output folder>
'use strict';

const fs = require('fs');
const path = require('path');

function fail(message) {
    console.error('generate-page-assets: ' + message);
    process.exit(1);
}

const [modules, output] = process.argv.slice(2);
if (!modules || !output) {
    fail('usage: generate-page-assets.js <node_modules> <output folder>');
}

function read(relative) {
    const file = path.join(modules, relative);
    if (!fs.existsSync(file)) {
        fail('missing ' + file);
    }
    return fs.readFileSync(file, 'utf8');
}

// Every file goes inline into the page, so none may end its own element early.
function write(name, text, closingTag) {
    if (text.toLowerCase().includes(closingTag)) {
        fail(name + ' holds "' + closingTag + '" and cannot go inline');
    }
    fs.mkdirSync(output, {recursive: true});
    fs.writeFileSync(path.join(output, name), text, 'utf8');
}

const writeStyle = (name, text) => write(name, text, '</style');
const writeScript = (name, text) => write(name, text, '</script');

// ---- Style sheets ----

// The top-level pieces of a style sheet: rules and at-rules with their nested blocks; comments dropped.
function cssBlocks(css) {
    const text = css.replace(/\/\*[\s\S]*?\*\//g, '');
    const blocks = [];
    let start = 0;
    let depth = 0;
    for (let i = 0; i < text.length; i++) {
        if (text[i] === '{') {
            depth++;
        } else if (text[i] === '}') {
            depth--;
            if (depth === 0) {
                const block = text.slice(start, i + 1).trim();
                const brace = block.indexOf('{');
                blocks.push({selector: block.slice(0, brace).trim(), body: block.slice(brace + 1, -1)});
                start = i + 1;
            } else if (depth < 0) {
                fail('unbalanced braces in a style sheet');
            }
        }
    }
    return blocks;
}

const contents = read('suneditor/src/assets/css/suneditor-contents.css');
const rootRule = /(\.sun-editor-editable\s*\{[^}]*?font-family:\s*)Helvetica Neue(;[^}]*?font-size:\s*)13px/;
if (!rootRule.test(contents)) {
    fail('the content style sheet has no root rule with Helvetica Neue 13px');
}

writeStyle('editor.css', read('suneditor/src/assets/css/suneditor.css'));
writeStyle('contents.css', contents.replace(rootRule, '$1Helvetica$216px'));

// The inline copy: the content rules for exported HTML, without what only matters while editing (selected
// cells, component outlines, show-blocks marks) and without the library's sample styles; table borders off.
const dropped = [
    (block) => block.selector.includes('se-table-selected-cell'),
    (block) => block.selector.includes('.se-component') && /dashed/.test(block.body),
    (block) => block.selector.includes('se-show-block'),
    (block) => /__se__(p|t)-/.test(block.selector),
    (block) => /^@keyframes\s+neonFlicker/.test(block.selector),
];
const tableBorders = /^\.sun-editor-editable table(\s+tr|\s+th,\s*\.sun-editor-editable table td)?$/;
let inlineRules = 0;
const inline = cssBlocks(contents)
    .filter((block) => !dropped.some((test) => test(block)))
    .map((block) => {
        const selector = block.selector.replace(/\s+/g, ' ');
        let body = block.body;
        if (tableBorders.test(selector)) {
            body = body.replace(/border:\s*1px/, 'border: 0px');
        }
        inlineRules++;
        return selector.replace(/\.sun-editor-editable/g, '.sun-editor-inline') + ' {' + body + '}';
    })
    .join('\n');
if (inlineRules < 60) {
    fail('the inline copy has only ' + inlineRules + ' rules');
}
writeStyle('inline.css', inline + '\n');

writeStyle('codemirror.css',
           read('codemirror/lib/codemirror.css') + '\n' + read('codemirror/theme/lesser-dark.css'));

// Font Awesome with each font face reduced to its WOFF2 file, embedded: the page is a local file and loads
// nothing beside it.
let fontAwesome = read('@fortawesome/fontawesome-free/css/all.min.css');
let faces = 0;
fontAwesome = fontAwesome.replace(/@font-face\{([^}]*)\}/g, (face, body) => {
    const woff2 = /url\(\.\.\/webfonts\/([^)]+\.woff2)\)/.exec(body);
    if (!woff2) {
        fail('a font face without a WOFF2 file');
    }
    const font = fs.readFileSync(path.join(modules, '@fortawesome/fontawesome-free/webfonts', woff2[1]));
    faces++;
    const declarations = body.split(';').filter((declaration) => !/^\s*src\s*:/.test(declaration));
    declarations.push('src:url(data:font/woff2;base64,' + font.toString('base64') + ') format("woff2")');
    return '@font-face{' + declarations.join(';') + '}';
});
if (faces !== 3) {
    fail('expected the three font faces of Font Awesome, found ' + faces);
}
writeStyle('fontawesome.css', fontAwesome);

// ---- Scripts ----

writeScript('codemirror.js', ['lib/codemirror.js', 'mode/xml/xml.js', 'mode/css/css.js', 'mode/htmlmixed/htmlmixed.js']
                                 .map((file) => read('codemirror/' + file))
                                 .join('\n;\n'));
writeScript('suneditor.js', read('suneditor/dist/suneditor.min.js'));

// The 18 packs of the editor's languages; the library's Ukrainian pack is not among them.
const languages = ['da', 'de', 'en', 'es', 'fr', 'he', 'it', 'ja', 'ko', 'lv', 'nl', 'pl', 'pt_br', 'ro', 'ckb', 'ru',
                   'se', 'zh_cn'];
writeScript('langs.js', languages.map((code) => read('suneditor/src/lang/' + code + '.js')).join('\n;\n'));
