/*
 * Builds one static list of font faces, each pairing a family, weight and style with the local
 * face names to try in order, and renders that list in two forms. FaceRules writes one CSS
 * @font-face rule per face for a style element. FaceScript writes a self-running JavaScript
 * function that adds the same faces to document.fonts through FontFace objects. Both walk faces()
 * in the same order and share sources(), so the two outputs always name the same faces with the
 * same source lists.
 */
#include "ZiziruduAppearanceFonts.h"

#include <QStringList>

namespace {

// One @font-face entry; the three C strings go into the output as Latin-1 text unchanged, and
// sources becomes a comma-separated list of local() references.
struct Face {
    const char* family;
    const char* weight;
    const char* style;
    // Full and PostScript names, the named face's own first.
    QStringList sources;
};

// The lambda runs once on the first call; later calls return copies of the same list of twelve
// faces, four per family, from normal or bold crossed with normal or italic.
QList<Face> faces() {
    static const QList<Face> list = [] {
        // These fallback lists are shared by Helvetica and Helvetica Neue and appended after each
        // face's own names, so an installed face wins over its replacement, since a src list is
        // tried in order.
        const QStringList sansRegular = {"Liberation Sans", "LiberationSans", "Arimo"};
        const QStringList sansBold = {"Liberation Sans Bold", "LiberationSans-Bold", "Arimo Bold"};
        const QStringList sansItalic = {"Liberation Sans Italic", "LiberationSans-Italic", "Arimo Italic"};
        const QStringList sansBoldItalic = {"Liberation Sans Bold Italic", "LiberationSans-BoldItalic",
                                            "Arimo Bold Italic"};
        QList<Face> all;
        all << Face{"Helvetica", "normal", "normal", QStringList{"Helvetica"} + sansRegular}
            << Face{"Helvetica", "bold", "normal", QStringList{"Helvetica Bold", "Helvetica-Bold"} + sansBold}
            << Face{"Helvetica", "normal", "italic", QStringList{"Helvetica Oblique", "Helvetica-Oblique"} + sansItalic}
            << Face{"Helvetica", "bold", "italic",
                    QStringList{"Helvetica Bold Oblique", "Helvetica-BoldOblique"} + sansBoldItalic}
            << Face{"Helvetica Neue", "normal", "normal", QStringList{"Helvetica Neue", "HelveticaNeue"} + sansRegular}
            << Face{"Helvetica Neue", "bold", "normal",
                    QStringList{"Helvetica Neue Bold", "HelveticaNeue-Bold"} + sansBold}
            << Face{"Helvetica Neue", "normal", "italic",
                    QStringList{"Helvetica Neue Italic", "HelveticaNeue-Italic"} + sansItalic}
            << Face{"Helvetica Neue", "bold", "italic",
                    QStringList{"Helvetica Neue Bold Italic", "HelveticaNeue-BoldItalic"} + sansBoldItalic}
            << Face{"Courier New",
                    "normal",
                    "normal",
                    {"Courier New", "CourierNewPSMT", "Liberation Mono", "LiberationMono", "Cousine"}}
            << Face{"Courier New",
                    "bold",
                    "normal",
                    {"Courier New Bold", "CourierNewPS-BoldMT", "Liberation Mono Bold", "LiberationMono-Bold",
                     "Cousine Bold"}}
            << Face{"Courier New",
                    "normal",
                    "italic",
                    {"Courier New Italic", "CourierNewPS-ItalicMT", "Liberation Mono Italic", "LiberationMono-Italic",
                     "Cousine Italic"}}
            << Face{"Courier New",
                    "bold",
                    "italic",
                    {"Courier New Bold Italic", "CourierNewPS-BoldItalicMT", "Liberation Mono Bold Italic",
                     "LiberationMono-BoldItalic", "Cousine Bold Italic"}};
        return all;
    }();
    return list;
}

// Example: for regular Helvetica this gives local("Helvetica"), local("Liberation Sans"),
// local("LiberationSans"), local("Arimo").
QString sources(const Face& face) {
    QStringList locals;
    for (const QString& name : face.sources) {
        locals << QStringLiteral("local(\"") + name + QStringLiteral("\")");
    }
    return locals.join(QStringLiteral(", "));
}

} // namespace

namespace ZiziruduAppearanceFonts {

// Example of one rule: @font-face {font-family: "Courier New"; font-weight: bold; font-style:
// normal; src: local("Courier New Bold"), ...;} followed by a newline, one rule per face.
QString FaceRules() {
    QString rules;
    for (const Face& face : faces()) {
        rules += QStringLiteral("@font-face {font-family: \"") + QLatin1String(face.family) +
                 QStringLiteral("\"; font-weight: ") + QLatin1String(face.weight) + QStringLiteral("; font-style: ") +
                 QLatin1String(face.style) + QStringLiteral("; src: ") + sources(face) + QStringLiteral(";}\n");
    }
    return rules;
}

// The generated function returns quietly where document.fonts or FontFace is missing, and the try
// block drops a failing face so the faces after it are still added.
QString FaceScript() {
    // Through the document's font set, before the page's own text is parsed; no element is added to the page.
    QString script = QStringLiteral("(function() {\n"
                                    "\tif (!document.fonts || typeof FontFace !== \"function\") { return; }\n"
                                    "\tvar faces = [\n");
    // Each face becomes the array [family, src, weight, style], read back below as f[0] to f[3].
    for (const Face& face : faces()) {
        // The source list is CSS text in a JavaScript string: its double quotes become single ones.
        script += QStringLiteral("\t\t[\"") + QLatin1String(face.family) + QStringLiteral("\", \"") +
                  QString(sources(face)).replace(QLatin1Char('"'), QLatin1Char('\'')) + QStringLiteral("\", \"") +
                  QLatin1String(face.weight) + QStringLiteral("\", \"") + QLatin1String(face.style) +
                  QStringLiteral("\"],\n");
    }
    // The last entry keeps its trailing comma, which a JavaScript array literal allows.
    script += QStringLiteral("\t];\n"
                             "\tfaces.forEach(function(f) {\n"
                             "\t\ttry {\n"
                             "\t\t\tdocument.fonts.add(new FontFace(f[0], f[1], {weight: f[2], style: f[3]}));\n"
                             "\t\t} catch (e) {}\n"
                             "\t});\n"
                             "})();\n");
    return script;
}

} // namespace ZiziruduAppearanceFonts
