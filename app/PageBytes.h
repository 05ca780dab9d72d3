#pragma once

#include <QByteArray>
#include <QString>

// Reading a page file's bytes into text as a browser finds their character set, without corrupting the characters
// of the files this program saved and opened before.
namespace PageBytes {

// The encoding, found as the HTML standard's encoding sniffing finds it:
// - a byte-order mark (UTF-8, UTF-16; also UTF-32, which browsers do not know: it was read so before);
// - else the standard's pre-scan of the first 1024 bytes: a UTF-16 XML declaration's first bytes, else the first
//   <meta> that declares one, by its charset attribute or its http-equiv="content-type" with content="...;
//   charset=...", its label read by the Encoding standard's table of labels. Comments and other tags' attributes
//   are skipped, so a <meta> in them declares nothing. A declared UTF-16 counts as UTF-8 (a page really in it has a
//   byte-order mark or NUL bytes), x-user-defined as windows-1252, and ISO-8859-1, ASCII and Latin-1 name
//   windows-1252; a label the table does not list (UTF-7, UTF-32) declares nothing, and the scan goes on to the
//   next <meta>. The encodings browsers refuse to read (ISO-2022-KR, HZ-GB-2312, ISO-2022-CN) give one U+FFFD, as
//   there;
// - else, and where the declared encoding's decoding fails or no decoder here knows it (ISO-8859-16), UTF-8 when the
//   bytes are valid UTF-8, else windows-1252. So does a declared UTF-8 whose bytes are not valid UTF-8.
// Bytes with NUL in them, without a byte-order mark or a UTF-16 XML declaration's start, are not text: *isText is
// false and the text empty.
QString Decode(const QByteArray& bytes, bool* isText = nullptr);

} // namespace PageBytes
