#pragma once
// Adjustment windows scr_<window>: open a window's screen script
// (prg/Scr_<window>.js), its report layouts (rpt/<layout>.json) and a print
// window's export script (prg/ex_<window>.js) for editing. One frame class
// driven by a table of members; scr_stdadj is the general one that edits
// the script named in cAdjPrgname.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "framework/stdforms.h"
#include "runtime/settingnames.h"

class QDialog;

namespace zq::fw {
class Opkey;
}

namespace zq::printing {

enum class AdjustVariant { ScreenOnly, DocumentFormat, ExportScreen, ReportScreenExport };

struct LayoutChoice {
    QString caption;
    QString layout;
};

struct AdjustMember {
    QString name;   // scr_<owner>
    QString owner;
    AdjustVariant variant = AdjustVariant::ScreenOnly;
    QString caption;  // window caption
    QVector<LayoutChoice> layouts;  // Report-Screen-Export: the layouts in option order
    QString reportCaption;          // Document-format: caption of the Report option
    setting::Setting format{};     // Document-format: the setting that picks the layout
    QStringList formatLayouts;      // by setting value "0", "1" …; an empty entry picks none
    QString formatOther;            // a value beyond the list; empty: none
    QString opkey2Label;
    QStringList notes;              // label size notes beside the layout choices
    bool hideScreen = false, hideExport = false;
    QString screenScript;  // a fixed screen script instead of the member's own name
    QString exportOwner;   // a preset print window name for the Export option
    bool quitPicture = false;  // the close button shows zqquit.bmp
};

// Every member, and one by name (case-insensitive); nullptr when unknown.
const QVector<AdjustMember>& adjustMembers();
const AdjustMember* adjustMember(const QString& name);

// The layout a Document-format member opens for a value of its setting;
// empty when that value picks none.
QString documentLayout(const AdjustMember& member, const QString& value);

// True for a plain file name: not empty, no folder separators, no "..",
// no drive colon.
bool isBareName(const QString& name);

// The file `fileName` in `folder` of the program folder, matched without
// regard to case (the existing file's own spelling when there is one).
QString programFile(const QString& folder, const QString& fileName);

// The file of a layout by its bare name inside rpt: the existing file in
// any letter case, else rpt/<name>.json. Empty, with the reason, for a name
// with a folder part.
QString layoutFile(const QString& name, QString* error = nullptr);
// prg/<name>.js for a bare script name; empty for anything else.
QString scriptPath(const QString& name);
// The path as messages show it: relative to the program folder.
QString shownPath(const QString& path);

// Layout and script editing needs setting 1/111 not "1" and rights flag 7
// of the window it is done for.
bool adjustAllowed(const fw::StdForms* owner);

// How the editors are run: modally by default; tests replace it.
using EditorRunner = std::function<int(QDialog&)>;
void setEditorRunner(EditorRunner runner);  // an empty runner restores exec()
int runEditor(QDialog& dialog);

// Opens a layout in the designer and waits; `data` is the window whose
// tables the preview runs over (may be null), the rows of a record window's
// header as the report rows. False when the name is refused (not a bare
// name).
bool editLayout(const QString& layoutName, fw::StdForms* data);
// Opens a script in the script editor and waits, then asks for the compile
// and checks it. `missingMessage` is the text before the path when the file
// does not exist ("S欄位名稱調整檔(" …). False when the file is missing.
bool editScript(const QString& path, const QString& missingMessage);

class AdjustWindow : public fw::StdForms {
    Q_OBJECT
public:
    // `member` null: the general window scr_stdadj.
    AdjustWindow(const AdjustMember* member, const rt::WindowArgs& args);

    const AdjustMember* member() const { return m_member; }
    // The window the adjustments are made for, when it is open.
    fw::StdForms* ownerWindow() const;
    // The OK button's action.
    void ok();

private:
    enum Action { None, Report, Screen, Export };
    Action actionOf(int value) const;
    QString chosenLayout() const;
    QString screenName() const;
    QString exportName() const;

    const AdjustMember* m_member;
    QStringList m_actions;  // per opkey1 option: "R", "S", "E"
    fw::Opkey* m_opkey1 = nullptr;
    fw::Opkey* m_opkey2 = nullptr;
    QString m_scriptName;  // scr_stdadj: the script of cAdjPrgname
};

// Registers every member and scr_stdadj in the window factory.
void registerAdjustWindows();

}  // namespace zq::printing
