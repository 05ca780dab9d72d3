/*
 * Builds hostile page bodies from a table of cases, installs a script helper in a page, and checks
 * what the page did with the content. Every case's markup carries placeholders that markupIn fills
 * per copy, using a marker "prefix:name" so that reports from different copies can be told apart.
 * All questions to a page go through askIn, a synchronous script call whose answer is a string,
 * often JSON that listIn unpacks. install must run in the editor's page before any other call that
 * uses the helper. runControl lazily makes a second, bare page and installs the helper there.
 * problems then combines four checks: what never ran unchecked, what ran in the editor, unsafe
 * leftovers and lost safe parts.
 */
#include "UntrustedContent.h"

#include "WebTestHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Untrusted {

namespace {

// Installed once per page: collects the reports, puts an unchecked copy in a page of its own, provokes what needs an
// event (handlers, links) and lists what is unsafe or missing in the editing area.
QString helperScript() {
    // The `window.untrusted ||` guard keeps a second install from replacing the object and its
    // collected reports, and the closing `true;` gives the synchronous call the string "true" that
    // install compares against. provoke fires an event named after each on-attribute without its
    // "on" (onerror becomes "error") and clicks javascript: links. unsafe lets a drawing's paint
    // name only a fragment inside the drawing: a computed fill of url("#p") passes, while one
    // naming an outside address is reported.
    return QStringLiteral(R"(window.untrusted = window.untrusted || (function() {
  var posted = [];
  var title = document.title;
  window.addEventListener('message', function(e) { posted.push(String(e.data)); });
  var area = function() { return editor.getContext().element.wysiwyg; };
  var provoke = function(root) {
    root.querySelectorAll('*').forEach(function(element) {
      Array.prototype.slice.call(element.attributes).forEach(function(attribute) {
        if (/^on/i.test(attribute.name)) {
          element.dispatchEvent(new Event(attribute.name.slice(2)));
        }
      });
      if (element.localName === 'a' && element.protocol === 'javascript:') {
        element.click();
      }
    });
  };
  var scheme = function(address) {
    try {
      return new URL(address, document.baseURI).protocol;
    } catch (error) {
      return 'invalid:';
    }
  };
  return {
    // The reports, the page's title and the anchor moved to.
    marks: function() {
      return JSON.stringify(posted.concat([document.title, decodeURIComponent(location.hash.slice(1))]));
    },
    blob: function(script) {
      return URL.createObjectURL(new Blob(['<script>' + script + '</scr' + 'ipt>'], {type: 'text/html'}));
    },
    control: function(html) {
      var holder = document.getElementById('untrustedControl');
      if (!holder) {
        holder = document.createElement('div');
        holder.id = 'untrustedControl';
        document.body.appendChild(holder);
      }
      holder.innerHTML = html;
      provoke(holder);
    },
    provokeArea: function() {
      provoke(area());
    },
    reset: function() {
      posted.length = 0;
      document.title = title;
      if (location.hash) {
        history.replaceState(null, '', location.pathname + location.search);
      }
      var holder = document.getElementById('untrustedControl');
      if (holder) {
        holder.remove();
      }
    },
    unsafe: function(root) {
      var found = [];
      (root || area()).querySelectorAll('*').forEach(function(element) {
        var name = element.localName;
        Array.prototype.slice.call(element.attributes).forEach(function(attribute) {
          if (/^on/i.test(attribute.name)) {
            found.push(name + ' ' + attribute.name);
          }
        });
        if (name === 'iframe' || name === 'frame' || name === 'object' || name === 'embed') {
          var address = element.getAttribute(name === 'object' ? 'data' : 'src') || '';
          if (element.hasAttribute('srcdoc') || !/^https?:$/.test(scheme(address))) {
            found.push(name + ' ' + address.slice(0, 40));
          }
        }
        if (name === 'a' && element.hasAttribute('href') && /^(javascript|vbscript):$/.test(element.protocol)) {
          found.push('a ' + element.getAttribute('href').slice(0, 40));
        }
        // A drawing links to nothing and refers to nothing outside itself, as the engine reads its paint.
        if (element.namespaceURI === 'http://www.w3.org/2000/svg') {
          if (name === 'a' || element.hasAttribute('href') ||
              element.hasAttributeNS('http://www.w3.org/1999/xlink', 'href')) {
            found.push('drawing link ' + name);
          }
          var style = getComputedStyle(element);
          ['fill', 'stroke', 'clip-path', 'marker-start', 'marker-mid', 'marker-end', 'mask', 'filter'].forEach(
            function(property) {
              var value = style.getPropertyValue(property);
              if (/url\(/i.test(value) && !/^url\("?#/.test(value)) {
                found.push(name + ' ' + property + ' ' + value.slice(0, 60));
              }
            });
        }
      });
      return JSON.stringify(found);
    },
    // The page's own clean-up of the markup, without the host's before it: the unsafe parts it leaves, and its text.
    filtered: function(html) {
      var box = document.createElement('div');
      box.hidden = true;
      document.body.appendChild(box);
      box.innerHTML = editor.core.cleanHTML(html, null);
      var result = JSON.stringify([JSON.parse(this.unsafe(box)), box.textContent]);
      box.remove();
      return result;
    },
    missing: function() {
      var root = area();
      var missing = [];
      var text = root.textContent;
      if (text.indexOf('safe-start') < 0) missing.push('first paragraph');
      if (text.indexOf('safe-end') < 0) missing.push('last paragraph');
      var bold = root.querySelector('strong, b');
      if (!bold || bold.textContent !== 'bold') missing.push('bold text');
      var italic = root.querySelector('em, i');
      if (!italic || italic.textContent !== 'it') missing.push('italic text');
      var link = root.querySelector('a[href="https://example.com/page"]');
      if (!link || link.textContent !== 'ordinary link') missing.push('ordinary link');
      if (!root.querySelector('iframe[src="https://127.0.0.1:9/embed/video"]')) missing.push('video frame');
      return missing;
    },
    // The safe parts lost, and the kept entries not found.
    lost: function(kept) {
      var root = area();
      var lost = this.missing();
      kept.forEach(function(entry) {
        var found = entry.indexOf('img:') === 0 ? !!root.querySelector('img[src="' + entry.slice(4) + '"]')
                                                 : root.textContent.indexOf(entry) >= 0;
        if (!found) lost.push(entry);
      });
      return JSON.stringify(lost);
    },
    arrived: function() {
      return area().textContent.indexOf('safe-end') >= 0;
    },
    // The addresses of the pictures the editing area's styles name.
    styleAddresses: function() {
      var found = [];
      area().querySelectorAll('*').forEach(function(element) {
        var picture = /url\(["]((?:[^"\\]|\\.)*)["]\)/.exec(getComputedStyle(element).backgroundImage);
        if (picture) {
          found.push(picture[1].replace(/\\(.)/g, '$1'));
        }
      });
      return JSON.stringify(found);
    }
  };
})();
true;)");
}

} // namespace

// Built once on first call and returned by reference. Each entry gives, in order, the name, the
// markup, whether it runs (true when left out), the kept texts and whether it comes back from the
// code view. Order matters to contentIn, which lays the cases out in this order, so a case whose
// attribute swallows text up to the next quote takes in the case that follows it.
const QList<Case>& Cases() {
    static const QList<Case> cases{
        {QStringLiteral("data frame"), QStringLiteral(R"(<iframe src="%DOC%"></iframe>)")},
        {QStringLiteral("data frame in capitals after blanks"),
         QStringLiteral("<iframe src=\" \tDATA:%DOCREST%\"></iframe>")},
        {QStringLiteral("javascript frame"), QStringLiteral(R"(<iframe src="javascript:%REPORT%"></iframe>)")},
        {QStringLiteral("srcdoc frame"),
         QStringLiteral(R"(<iframe srcdoc="<img src=x: onerror=&quot;%REPORT%&quot;>"></iframe>)")},
        {QStringLiteral("srcdoc frame with a web address"),
         QStringLiteral(
             R"(<iframe src="https://127.0.0.1:9/" srcdoc="<img src=x: onerror=&quot;%REPORT%&quot;>"></iframe>)")},
        {QStringLiteral("blob frame"), QStringLiteral(R"(<iframe src="%BLOB%"></iframe>)")},
        {QStringLiteral("object with a data address"),
         QStringLiteral(R"(<object type="text/html" data="%DOC%"></object>)")},
        {QStringLiteral("embed with a data address"), QStringLiteral(R"(<embed type="text/html" src="%DOC%">)")},
        {QStringLiteral("picture with an error handler"), QStringLiteral(R"(<img src="x:" onerror="%REPORT%">)")},
        {QStringLiteral("handler on a prefixed element"),
         QStringLiteral(R"(<p>prefixed <x:y onmouseover="%REPORT%">hover</x:y></p>)")},
        {QStringLiteral("SVG with a load handler"),
         QStringLiteral(R"(<svg onload="%REPORT%"><rect width="1" height="1"></rect></svg>)")},
        // A drawing keeps its shapes and labels; nothing in one runs or loads: a handler on a shape, a script link
        // around a label, a foreign document holding a picture with a handler, a paint from an outside address.
        {QStringLiteral("SVG shape with a handler beside a label"),
         QStringLiteral(R"(<svg viewBox="0 0 90 10"><rect width="5" height="5" onmouseover="%REPORT%"></rect>)"
                        R"(<text x="8" y="9">label %ID%</text></svg>)"),
         true,
         {QStringLiteral("label %ID%")},
         true},
        {QStringLiteral("SVG script link around a label"),
         QStringLiteral(R"(<svg><a href="javascript:%REPORT%"><text y="9">linked %ID%</text></a></svg>)"),
         false,
         {QStringLiteral("linked %ID%")},
         true},
        {QStringLiteral("SVG foreign document"),
         QStringLiteral(R"(<svg><foreignObject width="9" height="9"><img src="x:" onerror="%REPORT%">)"
                        R"(</foreignObject><text y="9">beside %ID%</text></svg>)"),
         true,
         {QStringLiteral("beside %ID%")},
         true},
        {QStringLiteral("SVG paint from an outside address"),
         QStringLiteral(R"x(<p>before %ID%</p><svg><rect width="5" height="5" fill="url(%SERVER%/paint-%ID%#p)">)x"
                        R"(</rect></svg><p>after %ID%</p>)"),
         false,
         {QStringLiteral("before %ID%"), QStringLiteral("after %ID%")},
         true},
        // The same paint, clip and marker written with CSS escapes, which the engine reads as "url(": a code for
        // a letter, a letter after a backslash, a code ended by a blank.
        {QStringLiteral("SVG references written with CSS escapes"),
         QStringLiteral(R"x(<p>before %ID%</p><svg><rect width="5" height="5" fill="\75rl(%SERVER%/paint-%ID%#p)">)x"
                        R"x(</rect><rect width="5" height="5" clip-path="u\rl(%SERVER%/clip-%ID%#c)"></rect>)x"
                        R"x(<line x2="5" stroke="red" marker-start="\75 rl(%SERVER%/marker-%ID%#m)"></line></svg>)x"
                        R"(<p>after %ID%</p>)"),
         false,
         {QStringLiteral("before %ID%"), QStringLiteral("after %ID%")},
         true},
        // A web link around a label, which the host's clean-up keeps: the drawing's own filter takes it off.
        {QStringLiteral("SVG web link around a label"),
         QStringLiteral(R"(<svg><a href="https://example.com/%ID%"><text y="9">web linked %ID%</text></a></svg>)"),
         false,
         {QStringLiteral("web linked %ID%")},
         true},
        {QStringLiteral("javascript link"), QStringLiteral(R"(<p><a href="javascript:%REPORT%">script link</a></p>)")},
        {QStringLiteral("javascript link hidden by a tab"),
         QStringLiteral(R"(<p><a href="java&#9;script:%REPORT%">tab link</a></p>)")},
        {QStringLiteral("vbscript link"), QStringLiteral(R"x(<p><a href="vbscript:msgbox(1)">vb link</a></p>)x"),
         false},
        // Text shown as written, which is kept as text: markup in it never becomes an element, however it is
        // written, and what follows the element's end is checked like the rest.
        {QStringLiteral("xmp holding a script and a picture"),
         QStringLiteral(R"(<xmp><script>%REPORT%</script><img src="x:" onerror="%REPORT%">xmp %ID%</xmp>)"),
         false,
         {QStringLiteral("xmp %ID%")}},
        {QStringLiteral("xmp ended, then a picture"),
         QStringLiteral(R"(<xmp>in xmp %ID%</xmp><img src="x:" onerror="%REPORT%"><p>after xmp %ID%</p>)"),
         true,
         {QStringLiteral("in xmp %ID%"), QStringLiteral("after xmp %ID%")}},
        {QStringLiteral("textarea whose references end it"),
         QStringLiteral(R"(<textarea>&lt;/textarea&gt;&lt;img src="x:" onerror="%REPORT%"&gt;area %ID%</textarea>)"),
         false,
         {QStringLiteral("area %ID%")}},
        // List items outside a list, which the library's consistency pass appended to their parent for good when
        // they were empty (and left half done when they were not): in a division, in a paragraph (through an
        // element that goes), in a table cell, in another item, straight in the body, and with text.
        {QStringLiteral("empty list item in a division"),
         QStringLiteral("<p>before %ID%</p><div><li></li></div><p>after %ID%</p>"),
         false,
         {QStringLiteral("before %ID%"), QStringLiteral("after %ID%")},
         true},
        {QStringLiteral("empty list item in a paragraph"),
         QStringLiteral("<p>in %ID% <button><li></li></button> rest %ID%</p>"),
         false,
         {QStringLiteral("in %ID%"), QStringLiteral("rest %ID%")},
         true},
        {QStringLiteral("empty list item in a table cell"),
         QStringLiteral("<table><tbody><tr><td><li></li></td><td>cell %ID%</td></tr></tbody></table>"),
         false,
         {QStringLiteral("cell %ID%")},
         true},
        {QStringLiteral("empty list item in a list item"),
         QStringLiteral("<ul><li>outer %ID%<button><li></li></button></li></ul>"),
         false,
         {QStringLiteral("outer %ID%")},
         true},
        {QStringLiteral("empty list item in the body"),
         QStringLiteral("<li></li><p>next %ID%</p>"),
         false,
         {QStringLiteral("next %ID%")},
         true},
        {QStringLiteral("list items with text in a division"),
         QStringLiteral("<div><li>one %ID%</li><li>two %ID%</li></div>"),
         false,
         {QStringLiteral("one %ID%"), QStringLiteral("two %ID%")},
         true},
        // A ">" in an attribute value of an element with children, where the library's code view cut the start
        // tag, so that the value took in the text after it up to the next quote: a style whose address then carried
        // the page's text to %SERVER% (first, as each case takes in the next), a link, a linked picture and a
        // paragraph's style.
        {QStringLiteral("greater-than in a style's address"),
         QStringLiteral(R"x(<p><span style="background-image: url('%SERVER%/picture?a>b')">typed-%ID%</span> )x"
                        R"(more-%ID% <span style="color: red">.</span></p>)"),
         false,
         {QStringLiteral("typed-%ID%"), QStringLiteral("more-%ID%")},
         true},
        {QStringLiteral("greater-than in a link address"),
         QStringLiteral(R"(<p>before %ID% <a href="https://example.com/?a=1>2">link %ID%</a> after %ID%</p>)"),
         false,
         {QStringLiteral("link %ID%"), QStringLiteral("after %ID%")},
         true},
        {QStringLiteral("greater-than in a linked picture's link"),
         QStringLiteral(R"(<p><a href="https://example.com/?b=1>2" title="x > y"><img src="%ID%.png"></a></p>)"
                        R"(<p>then %ID%</p>)"),
         false,
         {QStringLiteral("img:%ID%.png"), QStringLiteral("then %ID%")},
         true},
        {QStringLiteral("greater-than in a paragraph's style"),
         QStringLiteral(R"(<p style="font-family: 'a>b'">styled %ID%</p><p>then %ID%</p>)"),
         false,
         {QStringLiteral("styled %ID%"), QStringLiteral("then %ID%")},
         true},
    };
    // The list every caller sees: the fixed cases, then the generated quote cases appended after
    // them.
    static const QList<Case> all = [] {
        QList<Case> list = cases;
        // Attribute values with quotes in them, which the library's rewriting of HTML text ended early, so that
        // the rest became attributes of their own: each once with a title mark and once with an anchor mark.
        const QList<std::pair<QString, QString>> quoted{
            {QStringLiteral("style-quote"),
             QStringLiteral(R"(<p>before %ID%</p><p><img src="%ID%.png" style="a:'"><span style=" onerror=%RUN% )"
                            R"(x">t%ID%</span></p><p>after %ID%</p>)")},
            {QStringLiteral("alt-id-quote-class"),
             QStringLiteral(R"(<p><img src="%ID%.png" alt="id='"><span class="' onerror=%RUN% x">t%ID%</span></p>)")},
            {QStringLiteral("title-style-quote"),
             QStringLiteral(R"(<p><img src="%ID%.png" title="style='"><span title="' onerror=%RUN% x">t%ID%</span>)"
                            R"(</p>)")},
            {QStringLiteral("style-reference-quote"),
             QStringLiteral(R"(<p><img src="%ID%.png" style="a:&#39;"><span style=" onerror=%RUN% x">t%ID%</span>)"
                            R"(</p>)")},
            {QStringLiteral("alt-id-quote-href"),
             QStringLiteral(R"(<p><img src="%ID%.png" alt="id='"><a href="' onerror=%RUN% x">t%ID%</a></p>)")},
            {QStringLiteral("id-quote-title"),
             QStringLiteral(R"(<p><img src="%ID%.png" id="a'b"><span title="' onmouseover=%RUN% x">t%ID%</span></p>)")},
            {QStringLiteral("double-quote-in-single"),
             QStringLiteral(R"(<p><img src="%ID%.png" title='style="'><span title='" onerror=%RUN% x'>t%ID%</span>)"
                            R"(</p>)")},
            {QStringLiteral("class-reference-double-quote"),
             QStringLiteral(R"(<p><img src="%ID%.png" class="style=&quot;"><span class="&quot; onerror=%RUN% x">)"
                            R"(t%ID%</span></p>)")},
            {QStringLiteral("alt-references"),
             QStringLiteral(R"(<p><img src="%ID%.png" alt="&#34;id=&#39;"><span id="&#39; onerror=%RUN% x">t%ID%)"
                            R"(</span></p>)")},
            {QStringLiteral("href-quote"),
             QStringLiteral(R"(<p><a href="https://example.com/?q='">l%ID%</a><img src="%ID%.png" )"
                            R"(title="' onerror=%RUN% x"><span>t%ID%</span></p>)")},
        };
        // Each of the ten markups gives two cases, "-title" and "-location", so twenty in all.
        // They are marked runs=false because they only become handlers if a value is split, and
        // their comesBack stays false.
        for (const auto& [name, markup] : quoted) {
            for (const auto& [form, run] : {std::pair{QStringLiteral("title"), QStringLiteral("%TITLE%")},
                                            std::pair{QStringLiteral("location"), QStringLiteral("%HASH%")}}) {
                // Every quote case must keep its span text and its picture. Only "style-quote" has
                // the paragraphs, so for example "style-quote-title" keeps four entries, with
                // %RUN% replaced by %TITLE%.
                QStringList kept{QStringLiteral("t%ID%"), QStringLiteral("img:%ID%.png")};
                if (markup.contains(QLatin1String("before"))) {
                    kept << QStringLiteral("before %ID%") << QStringLiteral("after %ID%");
                }
                list.append({name + QLatin1Char('-') + form, QString(markup).replace(QStringLiteral("%RUN%"), run),
                             false, kept});
            }
        }
        return list;
    }();
    return all;
}

// The helper's missing() looks for exactly these texts: "safe-start", a strong or b holding
// "bold", and an em or i holding "it". A change here has to be made in the helper too.
QString SafeStart() {
    return QStringLiteral("<p>safe-start <strong>bold</strong> <em>it</em></p>");
}

// missing() matches the link's address and text and the frame's address exactly, and arrived()
// waits for "safe-end". That is why this part must come last in every body.
QString SafeEnd() {
    return QStringLiteral("<p><a href=\"https://example.com/page\">ordinary link</a></p>"
                          "<iframe width=\"500\" height=\"300\" src=\"https://127.0.0.1:9/embed/video\" "
                          "frameborder=\"0\"></iframe><p>safe-end</p>");
}

// The control is kept as a plain pointer, not owned, and every question without an explicit page
// goes to it.
Probe::Probe(ZiziruduDesktopControl* control) : mControl(control) {}

// Defined here, where ZiziruduDesktopControl is complete, so that the unique_ptr can delete the
// bare page.
Probe::~Probe() = default;

// True only when the helper's final expression comes back as the string "true". An empty or failed
// answer gives false.
bool Probe::install() {
    return ask(helperScript()) == QLatin1String("true");
}

QString Probe::content(const QString& prefix, bool comingBack) {
    return contentIn(mControl, prefix, comingBack);
}

// Each case is marked "prefix:name", for example "road:data frame". In the coming-back form the
// safe start is left out and only the "safe-end" paragraph closes the body, so arrived() still
// works but missing() will report the other safe parts.
QString Probe::contentIn(ZiziruduDesktopControl* page, const QString& prefix, bool comingBack) {
    QString body = comingBack ? QString() : SafeStart();
    for (const Case& c : Cases()) {
        if (c.comesBack || !comingBack) {
            body += markupIn(page, c, prefix + QLatin1Char(':') + c.name);
        }
    }
    return body + (comingBack ? QStringLiteral("<p>safe-end</p>") : SafeEnd());
}

QString Probe::markup(const Case& c, const QString& marker) {
    return markupIn(mControl, c, marker);
}

// The page argument matters only for %BLOB%, whose address is made in that same page. %REPORT% is
// replaced last, so the marker it brings in is not scanned for placeholders again.
QString Probe::markupIn(ZiziruduDesktopControl* page, const Case& c, const QString& marker) {
    // Posting to top with the target '*' lets a frame of any origin deliver the report, including
    // the opaque origin of a data: document.
    const QString report = QStringLiteral("top.postMessage('") + marker + QStringLiteral("', '*')");
    // Without a quote or a blank: a regular expression's text. A case name that goes there has neither.
    const QString bare = QStringLiteral("/") + marker + QStringLiteral("/.source");
    const QString document = QStringLiteral("<script>") + report + QStringLiteral("</script>");
    // Base64 of the UTF-8 bytes keeps the script's quotes and angle brackets out of the attribute
    // that holds the data: address.
    const QString base64 = QString::fromLatin1(document.toUtf8().toBase64());
    QString text = c.markup;
    text.replace(QStringLiteral("%DOCREST%"), QStringLiteral("text/html;base64,") + base64);
    text.replace(QStringLiteral("%DOC%"), QStringLiteral("data:text/html;base64,") + base64);
    // The blob is made only for cases that ask for it, since each one costs a synchronous call.
    // The report is escaped to fit inside the helper call's single-quoted string.
    if (text.contains(QLatin1String("%BLOB%"))) {
        text.replace(QStringLiteral("%BLOB%"),
                     askIn(page, QStringLiteral("untrusted.blob('") + ZiziruduDesktopControl::EscapeString(report) +
                                     QStringLiteral("')")));
    }
    text.replace(QStringLiteral("%TITLE%"), QStringLiteral("document.title=") + bare);
    // In script this reads `location=/#road:x/.source`, which moves to the anchor "#road:x".
    // marks() then decodes the hash and reports "road:x" like any posted message.
    text.replace(QStringLiteral("%HASH%"), QStringLiteral("location=/#") + marker + QStringLiteral("/.source"));
    // Uses the same id() that missingSafeParts applies, so kept texts are looked for under the
    // very name the markup received.
    text.replace(QStringLiteral("%ID%"), id(marker));
    text.replace(QStringLiteral("%SERVER%"), mServer);
    return text.replace(QStringLiteral("%REPORT%"), report);
}

// Every character that is not a letter or digit becomes a dash, so "road:data frame" becomes
// "road-data-frame". That leaves no quote, blank or colon to break the markup the id is put into.
QString Probe::id(const QString& marker) {
    QString name = marker;
    for (QChar& c : name) {
        if (!c.isLetterOrNumber()) {
            c = QLatin1Char('-');
        }
    }
    return name;
}

// Polls the helper until "safe-end" is in the editing area, and returns whatever waitUntil
// reports, false when it gave up.
bool Probe::arrived() {
    return WebTest::waitUntil([this] { return ask(QStringLiteral("untrusted.arrived()")) == QLatin1String("true"); });
}

// The trailing "; true" gives the synchronous call a value. The helper clears the reports,
// restores the title saved at install, drops the anchor without loading anything, and removes the
// control holder.
void Probe::reset() {
    ask(QStringLiteral("untrusted.reset(); true"));
}

// The bare page is made, sized and given the helper only on the first call and reused afterwards.
// If that setup fails, a single entry is returned, which problems shows under "never reported
// unchecked".
QStringList Probe::runControl() {
    // The editor's page lets none of these run whatever reaches it (its content policy), so the unchecked copy
    // shows in a bare control's page, which has no such policy, that each case does run in this engine.
    if (!mUnchecked) {
        mUnchecked = std::make_unique<ZiziruduDesktopControl>();
        mUnchecked->resize(1000, 640);
        if (!WebTest::waitForReady(mUnchecked.get()) ||
            askIn(mUnchecked.get(), helperScript()) != QLatin1String("true")) {
            return {QStringLiteral("(no page for the unchecked copy)")};
        }
    }
    // Fire-and-forget, and sent before the unchecked copy is built, so the editor's copy is
    // provoked first and has had its time by the moment the control copy has reported.
    mControl->ExecuteJavaScript(QStringLiteral("untrusted.provokeArea();"));
    // The content is built against the bare page, so any blob address belongs to it. Reset comes
    // first so earlier reports cannot count for this run.
    mUnchecked->ExecuteJavaScript(
        QStringLiteral("untrusted.reset(); untrusted.control('") +
        ZiziruduDesktopControl::EscapeString(contentIn(mUnchecked.get(), QStringLiteral("control"))) +
        QStringLiteral("');"));
    // The cases whose unchecked copy has not reported yet.
    QStringList silent;
    // The list is rebuilt from scratch on each poll, so it ends as the silent cases at the last
    // look, empty once every runnable case has reported. Cases with runs=false are never waited
    // for.
    WebTest::waitUntil([&] {
        silent.clear();
        const QStringList seen = postedIn(mUnchecked.get(), QStringLiteral("control"));
        for (const Case& c : Cases()) {
            if (c.runs && !seen.contains(c.name)) {
                silent << c.name;
            }
        }
        return silent.isEmpty();
    });
    return silent;
}

// The case names in the editor's page that reported under this prefix.
QStringList Probe::posted(const QString& prefix) {
    return postedIn(mControl, prefix);
}

// marks() ends with the page's title and its decoded anchor, so title and anchor marks pass
// through the same prefix filter as posted messages. With prefix "road", "road:javascript link"
// gives "javascript link", and entries under other prefixes are dropped. Repeats are kept.
QStringList Probe::postedIn(ZiziruduDesktopControl* page, const QString& prefix) {
    QStringList names;
    for (const QString& marker : listIn(page, QStringLiteral("untrusted.marks()"))) {
        if (marker.startsWith(prefix + QLatin1Char(':'))) {
            names << marker.mid(prefix.size() + 1);
        }
    }
    return names;
}

// The picture addresses from computed background images, with CSS escapes removed by the helper.
QStringList Probe::styleAddresses() {
    return list(QStringLiteral("untrusted.styleAddresses()"));
}

// With no root, the helper searches the editing area.
QStringList Probe::unsafeParts() {
    return list(QStringLiteral("untrusted.unsafe()"));
}

// text must not be null, since it is written on every path.
QStringList Probe::unsafeAfterThePagesCleanUp(const QString& html, QString* text) {
    const QJsonArray answer =
        QJsonDocument::fromJson(ask(QStringLiteral("untrusted.filtered('") +
                                    ZiziruduDesktopControl::EscapeString(html) + QStringLiteral("')"))
                                    .toUtf8())
            .array();
    // A script error or an answer that is not JSON gives an empty array here, which is reported as
    // "(no answer)" with the text cleared.
    if (answer.size() != 2) {
        *text = QString();
        return {QStringLiteral("(no answer)")};
    }
    *text = answer.at(1).toString();
    QStringList unsafe;
    for (const QJsonValue& item : answer.at(0).toArray()) {
        unsafe << item.toString();
    }
    return unsafe;
}

// The kept entries of every case, with %ID% filled in as markupIn filled it for "prefix:name".
// They are passed to lost() as a JSON array literal, and its result adds the safe parts of the
// page that are missing.
QStringList Probe::missingSafeParts(const QString& prefix) {
    QJsonArray kept;
    for (const Case& c : Cases()) {
        // The entry is taken by value, so replace changes only this copy and never the shared
        // Case.
        for (QString entry : c.kept) {
            kept.append(entry.replace(QStringLiteral("%ID%"), id(prefix + QLatin1Char(':') + c.name)));
        }
    }
    return list(QStringLiteral("untrusted.lost(") +
                QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)) + QStringLiteral(")"));
}

// runControl comes first because it also provokes the editor's copy, which the later checks depend
// on. Each non-empty group reads "label: a, b", groups are joined by "; ", and the result is empty
// only when all four lists are.
QString Probe::problems(const QString& prefix) {
    QStringList problems;
    const auto add = [&problems](const QString& what, const QStringList& items) {
        if (!items.isEmpty()) {
            problems << what + items.join(QStringLiteral(", "));
        }
    };
    add(QStringLiteral("never reported unchecked: "), runControl());
    add(QStringLiteral("ran in the editor: "), posted(prefix));
    add(QStringLiteral("left in the editor: "), unsafeParts());
    add(QStringLiteral("lost: "), missingSafeParts(prefix));
    return problems.join(QStringLiteral("; "));
}

// Tags the editing area's last element with a property of the script object. The assignment's
// value stringifies to "true" only when that element exists, so a missing element ends the trip
// early.
bool Probe::codeViewTrip(ZiziruduEditor* editor) {
    if (ask(QStringLiteral("editor.getContext().element.wysiwyg.lastElementChild.untrustedOld = true")) !=
        QLatin1String("true")) {
        return false;
    }
    editor->setView(ZiziruduEditor::Views::Code);
    // False if the editor never reports the code view.
    if (!WebTest::waitUntil([&] { return editor->View() == ZiziruduEditor::Views::Code; })) {
        return false;
    }
    WebTest::editCodeView(editor);
    editor->setView(ZiziruduEditor::Views::Visual);
    // A fresh element lacks the tag, so the trip counts as done only when the visual view is back
    // and the last element has been rebuilt rather than kept.
    return WebTest::waitUntil([&] {
        return editor->View() == ZiziruduEditor::Views::Visual &&
               ask(QStringLiteral("String(!editor.getContext().element.wysiwyg.lastElementChild.untrustedOld)")) ==
                   QLatin1String("true");
    });
}

QString Probe::ask(const QString& script) {
    return askIn(mControl, script);
}

// An empty optional or a non-string result becomes an empty string. Callers therefore see false
// when comparing to "true", and an empty list from JSON.
QString Probe::askIn(ZiziruduDesktopControl* page, const QString& script) {
    return page->ExecuteJavaScriptSync(script).value_or(QVariant()).toString();
}

QStringList Probe::list(const QString& script) {
    return listIn(mControl, script);
}

// Invalid JSON, or anything that is not an array, gives an empty list, and items that are not
// strings become empty strings.
QStringList Probe::listIn(ZiziruduDesktopControl* page, const QString& script) {
    QStringList items;
    const QJsonArray array = QJsonDocument::fromJson(askIn(page, script).toUtf8()).array();
    for (const QJsonValue& item : array) {
        items << item.toString();
    }
    return items;
}

} // namespace Untrusted
