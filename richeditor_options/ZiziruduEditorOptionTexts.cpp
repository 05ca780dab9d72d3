/*
 * Produces the JavaScript that the option models run on the editor page, as plain text built by
 * concatenation. The plug-in templates carry placeholders that callers replace. The other
 * functions take values their callers have already formatted, escaped or encoded, and paste them
 * into fixed script text.
 */
#include "ZiziruduEditorOptionTexts.h"

namespace ZiziruduEditorOptionTexts {

// The plug-in object lands at window.buttonPlugin plus the ID, the name ButtonPluginName gives.
// Clicking it only reports customButtonAction with the ID through triggerServerEvent.
QString ButtonPluginTemplate() {
    return QStringLiteral(R"(// Custom toolbar button %ID%
window.buttonPlugin%ID% = {
    name: '%ID%',
    display: 'command',
    title: '%TITLE%',
    buttonClass: '',
    innerHTML: '%ICON%',
    add: function (core, targetElement) {
        const rangeTag = core.util.createElement('div');
        core.util.addClass(rangeTag, '__se__format__range_custom');
        core.context.customCommand = {
            targetButton: targetElement,
            tag: rangeTag
        };
    },
    active: function (element) {
        return true;
    },
    action: function () {
        triggerServerEvent('customButtonAction', ['%ID%']);
    }
};
)");
}

// %VALUES% is pasted as script, not inside quotes, so it must be a literal array. setSubmenu makes
// one list button per value, and a click reports customSubmenu with the ID and that button's HTML,
// then closes the submenu.
QString MenuPluginTemplate() {
    return QStringLiteral(R"(// Custom toolbar menu %ID%
window.submenu%ID% = {
    name: '%ID%',
    display: 'submenu',
    title: '%TITLE%',
    buttonClass: '%ID%',
    innerHTML: '%ICON%',
    values: %VALUES%,
    add: function (core, targetElement) {
        core.context.customSubmenu%ID% = {
            targetButton: targetElement,
            textElement: null,
            currentSpan: null
        };
        const listDiv = this.setSubmenu(core);
        $(listDiv).find('button').on('click', function () {
            triggerServerEvent('customSubmenu', ['%ID%', $(this).html()]);
            editor.core.submenuOff();
        });
        core.initMenuTarget(this.name, targetElement, listDiv);
    },
    setSubmenu: function (core) {
        const listDiv = core.util.createElement('DIV');
        listDiv.className = 'se-submenu se-list-layer se-list-%ID%';
        let list = '<div class="se-list-inner"><ul class="se-list-basic">';
        for (let i = 0; i < this.values.length; i++) {
            list += '<li><button type="button" class="se-btn-list">' + this.values[i] + '</button></li>';
        }
        list += '</ul></div>';
        listDiv.innerHTML = list;
        return listDiv;
    }
};
)");
}

QString ButtonPluginName(const QString& id) {
    return QStringLiteral("buttonPlugin") + id;
}

QString MenuPluginName(const QString& id) {
    return QStringLiteral("submenu") + id;
}

// The PNG arrives already Base64-encoded and is shown as a 16 by 16 data-URL image.
QString PictureIcon(const QString& base64Png) {
    return QStringLiteral("<img src='data:image/png;base64,") + base64Png + QStringLiteral("' width=16 height=16>");
}

QString FontClassIcon(const QString& classes) {
    return QStringLiteral("<i class='") + classes + QStringLiteral("'></i>");
}

QString ImageUrlIcon(const QString& address) {
    return QStringLiteral("<img src='") + address + QStringLiteral("' width=16 height=16>");
}

QString ToolbarEnabledScript(bool enabled) {
    // The library's toolbar offers enabled() and disabled(); there is no enable() or disable().
    return QStringLiteral("editor.toolbar.") + (enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")) +
           QStringLiteral("();");
}

QString ToolbarVisibleScript(bool visible) {
    return QStringLiteral("editor.toolbar.") + (visible ? QStringLiteral("show") : QStringLiteral("hide")) +
           QStringLiteral("();");
}

// Example: "3" sets padding-right and padding-left of 3px on every element with the section border
// class.
QString SectionPaddingScript(const QString& halfPixels) {
    return QStringLiteral("$('.se-btn-module-border').css({") + QStringLiteral("'padding-right': '") + halfPixels +
           QStringLiteral("px',") + QStringLiteral("'padding-left': '") + halfPixels + QStringLiteral("px'") +
           QStringLiteral("});");
}

// The tag goes inside a single-quoted literal, so it must already be escaped for one.
QString FontTagScript(const QString& escapedTag) {
    return QStringLiteral("$('head').append('") + escapedTag + QStringLiteral("');");
}

// Example: a computed "24px" with a 16px font size becomes 1.5, and an unset value falls back to
// 1.0. The text of the last expression is the query's answer.
QString DefaultLineHeightQuery() {
    // The computed line height comes back in pixels; the line height set on the area itself is the factor that
    // was written, and a pixel value is turned back into a factor of the area's font size.
    return QStringLiteral("var $element = $(editor.getContext().element.wysiwyg),") +
           QStringLiteral("  value = ($element[0] && $element[0].style.lineHeight) || $element.css('line-height') || "
                          "1.0;") +
           QStringLiteral("if (/px$/.test(value)) { value = parseFloat(value) / parseFloat($element.css('font-size'))"
                          "; }") +
           QStringLiteral("value.toString(10);");
}

// The formatted factor becomes the area's inline line-height, which DefaultLineHeightQuery reads
// back first.
QString DefaultLineHeightScript(const QString& formattedValue) {
    return QStringLiteral("var $element = $(editor.getContext().element.wysiwyg);") +
           QStringLiteral("$element.css('line-height', '") + formattedValue + QStringLiteral("');");
}

// Base64 in a data URL keeps the rule's quotes and braces out of the script's literals, so only
// the name needs escaping, for the element ID "gwstyle-" plus the name. Each call appends one more
// link.
QString StyleLinkScript(const QString& base64Rule, const QString& escapedName) {
    return QStringLiteral("var styleHref = 'data:text/css;base64,") + base64Rule + QStringLiteral("';") +
           QStringLiteral("var newStyle = document.createElement('link');") +
           QStringLiteral("newStyle.rel = 'stylesheet';") + QStringLiteral("newStyle.href = styleHref;") +
           QStringLiteral("newStyle.id = 'gwstyle-") + escapedName + QStringLiteral("';") +
           QStringLiteral("document.getElementsByTagName('head')[0].appendChild(newStyle);");
}

} // namespace ZiziruduEditorOptionTexts
