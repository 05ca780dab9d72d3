#pragma once

#include <QString>
#include <QStringList>

// HTML that reaches the rich text editor from outside (the clipboard, a page file, a drop, the code view) and HTML
// that it hands to other programs.
namespace ZiziruduClipboardHTML {

// Outside HTML made fit for the editing area: nothing in it can run. Script, style, object, embed and applet
// elements go with their content, and so do template, SVG animation and use elements; a frame stays only when its
// address is an http: or https: one and it has no srcdoc (the editor's video frames), and then without its
// content; meta, link, base, frame and frameset tags go; comments, doctypes and processing instructions go;
// event-handler attributes ("on..."), attributes whose value is a javascript: or vbscript: address, link addresses
// (href, xlink:href) of a scheme in RefusedLinkSchemes and attributes with names no page can hold go. An address is
// read as the page reads it: tabs and line breaks anywhere, blanks and control characters in front and letter case do
// not hide its scheme. Everything else stays. The result is written anew from what was read, so the page reads exactly
// what was checked: text "<" and ">" become references, attribute values are quoted and escaped.
QString Sanitize(const QString& html);

// The schemes (lower case, without ":") a link address may not have: those of addresses the page would run rather
// than load, and data:. The editor's link dialog refuses the same ones.
QStringList RefusedLinkSchemes();

// Copied HTML as plain text: the tags stripped and the references the page writes (&amp;, &lt;, &nbsp;, numeric
// ones, ...) turned back into their characters, non-breaking spaces as spaces.
QString PlainText(const QString& html);

} // namespace ZiziruduClipboardHTML
