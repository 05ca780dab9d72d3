/*
 * Builds a real editor page for the tests. The header holds the editor library's stylesheet, plus
 * the export stylesheet retargeted from the editable class to the inline class. The HTML holds a
 * textarea followed by the library script. The framework script then creates the editor on that
 * textarea and reports each save to the host as an "onSave" event. The constructor links the
 * selection (with its format), alert and history companions to this page, and the accessors hand
 * them to tests.
 */
#pragma once

#include "ZiziruduEditor.h"
#include "ZiziruduEditorAlert.h"
#include "ZiziruduEditorExport.h"
#include "ZiziruduEditorHistory.h"
#include "ZiziruduEditorSelection.h"

#include <QFile>

// A rich text editor page with the script library created the way the editor's own page creates it, and the
// companions linked to it.
class EditorPage : public ZiziruduEditor {
public:
    EditorPage() {
        setObjectName(QStringLiteral("companionpage"));
        resize(900, 500);
        // Each companion must be given this page as its parent before it can reach the page; the
        // selection's format object is a separate companion and needs its own link.
        mSelection.setMParent(this);
        mSelection.Format()->setMParent(this);
        mAlert.setMParent(this);
        mHistory.setMParent(this);
    }

    ZiziruduEditorSelection* selection() { return &mSelection; }
    ZiziruduEditorAlert* alert() { return &mAlert; }
    ZiziruduEditorHistory* history() { return &mHistory; }

protected:
    QString SetupHeader() override {
        // The page also carries the content rules for "sun-editor-inline", which the inline export relies on.
        QString inlineRules = ZiziruduEditorExport::Stylesheet();
        // Every occurrence of the editable class name is replaced, so the same content rules also
        // apply to elements carrying the inline class.
        inlineRules.replace(QStringLiteral("sun-editor-editable"), QStringLiteral("sun-editor-inline"));
        return QStringLiteral("<style>") + libraryFile(QStringLiteral("css/suneditor.min.css")) + inlineRules +
               QStringLiteral("</style>");
    }
    QString SetupHTML() override {
        return QStringLiteral("<textarea id='companionpage_editor'></textarea><script>") +
               libraryFile(QStringLiteral("suneditor.min.js")) + QStringLiteral("</script>");
    }
    QString SetupJavascriptFramework() override {
        // The id passed to create must match the textarea's id in SetupHTML; callBackSave forwards
        // only isChanged, as the single argument of "onSave".
        return QStringLiteral(
            "window.editor = SUNEDITOR.create('companionpage_editor', {width: '100%', height: 300,"
            " buttonList: [['undo', 'redo', 'bold', 'italic', 'fontColor', 'hiliteColor', 'align', 'formatBlock']],"
            " callBackSave: function (contents, isChanged) { triggerServerEvent('onSave', [isChanged]); }});");
    }

private:
    // A missing or unreadable file gives an empty string, so the page then loads without that part
    // instead of failing here.
    static QString libraryFile(const QString& name) {
        QFile file(QStringLiteral(LUMIVRA_SUNEDITOR_DIST "/") + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    ZiziruduEditorSelection mSelection;
    ZiziruduEditorAlert mAlert;
    ZiziruduEditorHistory mHistory;
};
