#pragma once

#include <QString>
#include <QStringList>

// What enters the rich text editor's editing area from outside, and what the page does to it on the way.
//
// The host cleans outside HTML once (Clean); the page then only keeps the script library from changing what was
// cleaned. The library rewrites HTML as text with patterns that end an attribute value at a quote inside it, so
// text of one attribute became attributes of its own, handlers among them; its patterns also dropped the blanks
// between inline elements and the size attributes of pictures. The page does the same conversions on parsed
// nodes instead (PluginLines). Those conversions must only run on text that went through Clean: they have no
// address checks of their own.
namespace ZiziruduEditorEntry {

// Outside HTML made fit for the editing area: nothing in it can run, and each line end becomes the white space it
// stands for (a line break inside a preformatted block, nothing right after a line break, a blank elsewhere), since
// the editing area keeps none.
QString Clean(const QString& html);

// Framework script lines that go after the plug-in list and before the editor is created, one for each page file
// of the plug-in, from page/entryNodes.js (what its parts share) to page/contentEntry.js (the plug-in itself), with
// their placeholders filled in. They add the plug-in whose set-up, run by the library before it converts the
// starting content, puts the node-based conversions in place of the library's text ones (which keep every blank of
// a preformatted block and put loose inline content together in one paragraph), appends every element it is given,
// has the picture plug-in take a picture's size attributes and leave it between the words around it, writes a
// preformatted block into the code view as the page has it, keeps the link, picture, video and sound dialogs'
// addresses as typed (a video file's in a video element, not a frame) and refuses a picture address the editor will
// not take and a link address (of a link or a picture) Clean would drop.
QStringList PluginLines();

// The message shown when the picture dialog is given an address the editor will not take.
QString RefusedPictureMessage();

// The message shown when the link dialog is given an address Clean would drop from a link.
QString RefusedLinkMessage();

} // namespace ZiziruduEditorEntry
