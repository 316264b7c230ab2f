/*
 * Builds the table of adjustment members once, registers a window for each, and turns the option
 * chosen in such a window into a layout or script opened in an editor. The constructor of
 * AdjustWindow fills m_actions in step with the captions of opkey1; ok() maps the chosen option to
 * an action, the action to a name, and the name to a file under rpt or prg. The paths come from
 * layoutFile and scriptPath, and both editors run through runEditor. Rights are checked when the
 * window is opened through the factory and again at OK.
 */
#include "printing/adjust.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/prtseter.h"
#include "framework/recordwindow.h"
#include "printing/designer.h"
#include "printing/printentry.h"
#include "printing/scripteditor.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::printing {

namespace {

using V = AdjustVariant;

// The owner behind "scr_" gives the name, so "goods" becomes scr_goods. That is the name the
// window is registered under and, unless screenScript is set, the script it edits.
AdjustMember screenOnly(const char* owner, const QString& caption, bool quit = false) {
    AdjustMember m;
    m.owner = QString::fromLatin1(owner);
    m.name = QStringLiteral("scr_") + m.owner;
    m.variant = V::ScreenOnly;
    m.caption = caption;
    m.quitPicture = quit;
    return m;
}

// The position in `layouts` is the value of the setting: for "input" the value "1" picks
// rpinpfmta5, while "2" lies beyond the list and picks `other`, rpinpfmt300.
AdjustMember documentFormat(const char* owner, const QString& caption, const QString& report,
                            const setting::Setting& format,
                            QStringList layouts, const QString& other) {
    AdjustMember m;
    m.owner = QString::fromLatin1(owner);
    m.name = QStringLiteral("scr_") + m.owner;
    m.variant = V::DocumentFormat;
    m.caption = caption;
    m.reportCaption = report;
    m.format = format;
    m.formatLayouts = std::move(layouts);
    m.formatOther = other;
    return m;
}

AdjustMember exportScreen(const char* owner) {
    AdjustMember m;
    m.owner = QString::fromLatin1(owner);
    m.name = QStringLiteral("scr_") + m.owner;
    m.variant = V::ExportScreen;
    m.caption = QStringLiteral("調整劃面");
    // Fixes the export script to ex_<owner>, whatever window the opening request names.
    m.exportOwner = m.owner;
    return m;
}

// Layouts as "caption=layout" pairs, or one bare layout name.
AdjustMember reportMember(const char* owner, QStringList layouts) {
    AdjustMember m;
    m.owner = QString::fromLatin1(owner);
    m.name = QStringLiteral("scr_") + m.owner;
    m.variant = V::ReportScreenExport;
    m.caption = QStringLiteral("調整處理視窗");
    for (const QString& l : layouts) {
        // "規格表=rpgood1" splits at the first '=' into caption and layout. A text without '=' gets
        // an empty caption; that is enough for a member with one layout, since no choice group is
        // built for it.
        const int eq = l.indexOf(u'=');
        m.layouts.append(eq < 0 ? LayoutChoice{QString(), l} : LayoutChoice{l.left(eq), l.mid(eq + 1)});
    }
    return m;
}

QVector<AdjustMember> buildMembers() {
    QVector<AdjustMember> v;
    const QString win = QStringLiteral("調整視窗"), pic = QStringLiteral("調整劃面");
    v << screenOnly("goods", win) << screenOnly("ctm", win) << screenOnly("curtype", pic, true)
      << screenOnly("kind", pic, true) << screenOnly("ctmgood", pic, true) << screenOnly("smark", win)
      << screenOnly("quot", win) << screenOnly("salc", win) << screenOnly("invoice", win)
      << screenOnly("packing", win) << screenOnly("helpzq", win) << screenOnly("faxbook", win)
      << screenOnly("docnote", win) << screenOnly("svevent", win) << screenOnly("sales", win)
      << screenOnly("wkmsg", win) << screenOnly("wkregistry", win) << screenOnly("registry", win)
      << screenOnly("cashin", QStringLiteral("應收沖帳管理調整劃面"))
      << screenOnly("cashout", QStringLiteral("應付沖帳管理調整劃面")) << screenOnly("sup", win);
    // This member edits scr_newsvevent instead of a script of its own name.
    for (AdjustMember& m : v)
        if (m.owner == QLatin1String("registry")) m.screenScript = QStringLiteral("scr_newsvevent");

    v << documentFormat("input", QStringLiteral("進貨單管理調整劃面"), QStringLiteral("進貨單格式調整(Report)"), setting::purchase::receiptFormat,
                        {"rpinpfmt2", "rpinpfmta5"}, QStringLiteral("rpinpfmt300"))
      << documentFormat("inpback", QStringLiteral("進退單管理調整劃面"), QStringLiteral("進退單格式調整(Report)"), setting::purchase::returnFormat,
                         {"rpibpfmt", "rpibpfmta5"}, QStringLiteral("rpibpfmt300"))
      << documentFormat("output", QStringLiteral("銷貨單管理調整劃面"), QStringLiteral("銷貨單格式調整(Report)"), setting::sales::slipFormat,
                        {"rpoutfmt7", "rpoutfmt7", "rpoutfmt8", "rpoutfmts300", "rpoutfmta5", "rpoutfmt7w", "",
                         "rpoutfmth2", "rpoutfmta4"},
                        QString())
      << documentFormat("outpback", QStringLiteral("銷退單管理調整劃面"), QStringLiteral("銷退單格式調整(Report)"), setting::sales::returnFormat,
                         {"rpoutbackfmt", "rpoutbackfmta5", "rpoutbackfmt300"}, QString());

    v << exportScreen("pinput") << exportScreen("pinpback") << exportScreen("poutput") << exportScreen("poutpback");

    // The order of the pairs matters: option n of the layout group opens entry n - 1, and the
    // notes set below are matched by the same position.
    v << reportMember("pgoods", {"一般表格=rpgoods", "規格表=rpgood1", "包裝表=rpgood2", "圖片表=rpgood3",
                                 "單價表=rpgood4", "成本表=rpgood5", "圖片表(含成本)=rpgood6"})
      << reportMember("pctmcart", {"rpctmcart"}) << reportMember("pctmgood", {"rpctmg"})
      << reportMember("pquot", {"標準報價=rpquot1", "一般報價=rpquot2", "照片報價=rpquot3",
                                "材積報價=rpquot4a", "自訂=rpquot_udf"})
      << reportMember("psalc", {"一般=rpsalcA", "自訂=rpsalc_udf"})
      << reportMember("pinvo", {"一般=rpinvoA", "自訂=rpinvo_udf"})
      << reportMember("ppack", {"一般=rppacka", "自訂=rppack_udf"})
      << reportMember("pctmde", {"中文=rpctmde", "英文=rpdebit"}) << reportMember("ptctmde", {"rptctmde1"})
      << reportMember("pdsalc", {"接單=rpdsalc", "交貨=rpdsalcq"}) << reportMember("pdquot", {"rpdquot"})
      << reportMember("pdsalcc", {"rpdsalcc"}) << reportMember("pdscout", {"rpdscout"})
      << reportMember("pdout", {"rpdout"}) << reportMember("pdoutc", {"rpdoutc"})
      << reportMember("pscbalc2", {"rpscbalc2"}) << reportMember("pscbalc", {"rpscbalc"})
      << reportMember("pctm", {"簡表=rpctm", "全部=rpctm1"})
      << reportMember("ptotscc", {"表格=rptotscc", "圖表=rptotscco"})
      << reportMember("ptotscg", {"表格=rptotscg", "圖表=rptotscgo"})
      << reportMember("plabelg", {"連續標籤紙=lplabelg1", "A4 標籤紙=lplabelg2", "小標籤=lplabelg3",
                                  "連續標籤紙=lplabelg4"})
      << reportMember("ptotoutc", {"表格=rptotoutc", "圖表=rptotoutco"})
      << reportMember("ptotoutg", {"表格=rptotoutg", "圖表=rptotoutgo"})
      << reportMember("phelpzq", {"rphelpzq"}) << reportMember("pfaxbook", {"rpfax"})
      << reportMember("pusermark", {"rpumark"}) << reportMember("pdocnote", {"rpdocnote"})
      << reportMember("plabelc", {"連續標籤紙=lplabelt", "A4 標籤紙=lplabelc", "自定標籤=lplabelm"})
      << reportMember("psvevent", {"rpsvevent"}) << reportMember("pdaymsg", {"rpdaymsg"})
      << reportMember("pdwkmsg", {"rpdwkmsg"}) << reportMember("pcashin", {"rpcashin"})
      << reportMember("pcashout", {"rpcashout"}) << reportMember("pdayci", {"一般=rpdayci", "票據=rpdaycck"})
      << reportMember("pdayia", {"rpdayia"}) << reportMember("pdayib", {"rpdayib"})
      << reportMember("pdayig", {"rpdayig"}) << reportMember("pdayob", {"rpdayob"})
      << reportMember("pdayoc", {"rpdayoc"})
      << reportMember("pdaysis", {"依日小計=rpdaysid", "依廠商做小計=rpdaysis", "一般=rpdaysig",
                                  "票據=rpdaysick"})
      << reportMember("pinptot", {"rpinptot"}) << reportMember("psupde", {"rpsupde"})
      << reportMember("ptctmde1", {"格式一=rptctmde2", "格式二=rptctmde3"})
      << reportMember("psup", {"一般=rpsup", "地址=rpsup1", "Email=rpsup2"})
      << reportMember("pgqty", {"rpgqty"})
      << reportMember("pdgqty", {"庫存表=rpdgqty", "重量表=rpdgqtyw", "不印小計=rpdgqty2"})
      << reportMember("pgio", {"rpgio"}) << reportMember("pctmde2", {"rpctmde2"});

    // Exceptions to the general pattern, set by owner once the whole table stands. A list of notes
    // must keep the order and length of the member's layouts.
    for (AdjustMember& m : v) {
        if (m.owner == QLatin1String("plabelg")) {
            m.hideExport = true;
            m.opkey2Label = QStringLiteral("紙張格式");
            // The label sizes of the print window itself.
            m.notes = {QStringLiteral("一排,(7*2.5)cm  版面配置(15.4*7)cm"), QStringLiteral("二排"),
                       QStringLiteral("一排,(15*3.7)cm"), QStringLiteral("八排(3*1)cm  版面配置(10.3*9.5)cm")};
        } else if (m.owner == QLatin1String("plabelc")) {
            m.hideExport = true;
            m.notes = {QStringLiteral("1排(11*7.7)cm, 版面配置(11*7.7)cm"),
                       QStringLiteral("2排(10*3.8cm,前留1.8cm), 版面配置(A4)"),
                       QStringLiteral("1排(10.10*3.8)cm, 版面配置(10.10*3.8)cm")};
        } else if (m.owner == QLatin1String("ptotoutg")) {
            m.opkey2Label = QStringLiteral("報表格式");
        } else if (m.owner == QLatin1String("pusermark")) {
            // Hides option 2 only; the export option keeps the value 3.
            m.hideScreen = true;
        }
    }
    return v;
}

// Empty until setEditorRunner fills it; runEditor then uses exec().
EditorRunner& runner() {
    static EditorRunner r;
    return r;
}

// "scr_goods" becomes "scr_goods.js", while "scr_goods.JS" is left as it is.
QString withExtension(const QString& name, const QString& ext) {
    return name.endsWith(ext, Qt::CaseInsensitive) ? name : name + ext;
}

}  // namespace

const QVector<AdjustMember>& adjustMembers() {
    // Built on the first call and not changed afterwards. The window factories and
    // AdjustWindow::m_member keep pointers to the entries, so a later append or sort would leave
    // them dangling.
    static const QVector<AdjustMember> members = buildMembers();
    return members;
}

const AdjustMember* adjustMember(const QString& name) {
    for (const AdjustMember& m : adjustMembers())
        if (m.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return &m;
    return nullptr;
}

QString documentLayout(const AdjustMember& member, const QString& value) {
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    // The value is an index from 0. For "output", "2" gives rpoutfmt8 and "6" gives an empty
    // entry, so OK opens nothing. An empty text, a word, a negative number or one past the end
    // gives formatOther.
    if (ok && n >= 0 && n < member.formatLayouts.size()) return member.formatLayouts[n];
    return member.formatOther;
}

bool isBareName(const QString& name) {
    // The test is made on the trimmed name, so callers trim too before they build a path from it.
    // A ".." is refused anywhere, which also rules out a name like "a..b".
    const QString n = name.trimmed();
    return !n.isEmpty() && !n.contains(u'/') && !n.contains(u'\\') && !n.contains(u':') && n != QLatin1String(".") &&
           !n.contains(QLatin1String("..")) && !n.contains(QChar(0));
}

QString programFile(const QString& folder, const QString& fileName) {
    const QDir dir(QDir(rt::programFolder()).filePath(folder));
    const QStringList found = dir.entryList(QDir::Files);
    // On a file system that tells case apart, "scr_goods.js" still finds Scr_goods.js this way.
    // Without a match the path is built from the name as given, and the file need not exist.
    for (const QString& f : found)
        if (f.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(f);
    return dir.filePath(fileName);
}

QString layoutFile(const QString& name, QString* error) {
    QString why;
    // An existing layout is taken first. The rest handles a layout that is not there yet: a bare
    // name gets a path the designer can create on saving, another name gets the reason and an
    // empty path.
    const QString found = layoutPath(name, &why);
    if (!found.isEmpty()) return found;
    if (!isBareName(name)) {
        if (error) *error = why;
        return {};
    }
    // The suffix is dropped before ".json" is added, so "rpquot1" and "rpquot1.json" lead to the
    // same file.
    const QString base = QFileInfo(name.trimmed()).completeBaseName();
    return programFile(QStringLiteral("rpt"), base + QStringLiteral(".json"));
}

QString scriptPath(const QString& name) {
    // The answer says nothing about whether the file exists; editScript tests that.
    if (!isBareName(name)) return {};
    return programFile(QStringLiteral("prg"), withExtension(name.trimmed(), QStringLiteral(".js")));
}

QString shownPath(const QString& path) { return QDir(rt::programFolder()).relativeFilePath(path); }

bool adjustAllowed(const fw::StdForms* owner) {
    if (setting::system::hideAdjust.flag()) return false;
    // With no owner window open there are no rights to ask for, and the setting alone decides.
    return !owner || owner->rightAllowed(7);
}

void setEditorRunner(EditorRunner r) { runner() = std::move(r); }

// Returns what the dialog or the runner returns. The dialog stays the caller's: both editors here
// live on the stack of the function that calls this.
int runEditor(QDialog& dialog) { return runner() ? runner()(dialog) : dialog.exec(); }

bool editLayout(const QString& layoutName, fw::StdForms* data) {
    QString why;
    const QString path = layoutFile(layoutName, &why);
    if (path.isEmpty()) {
        msgbox(QStringLiteral("W") + why);
        return false;
    }
    // Only a record window has a table to hand over as report rows. The cast also gives null for a
    // null `data`, and the designer then works without rows.
    auto* record = qobject_cast<fw::RecordWindow*>(data);
    // Over the window it is opened from, so that its own messages show above it.
    DesignerWindow designer(path, data, record ? &record->table() : nullptr, QApplication::activeWindow());
    runEditor(designer);
    // True means the designer was opened, not that the layout was saved.
    return true;
}

bool editScript(const QString& path, const QString& missingMessage) {
    if (!QFileInfo(path).isFile()) {
        msgbox(missingMessage + shownPath(path) + QStringLiteral("),不存在"));
        return false;
    }
    {
        // The scope ends the editor before the message and compileScript. Both follow however the
        // editor was closed, even when nothing was changed.
        fw::ScriptEditor editor(path, adjustEditorTexts(path), QApplication::activeWindow(), shownPath(path));
        runEditor(editor);
    }
    msgbox(QStringLiteral("S請按確定鈕開始編譯程式!"));
    compileScript(path);
    return true;
}

// ---- AdjustWindow ----

AdjustWindow::AdjustWindow(const AdjustMember* member, const rt::WindowArgs& args)
    : fw::StdForms(member ? member->name : QStringLiteral("scr_stdadj"), false), m_member(member) {
    psetbackcolor = 0;
    setMinMaxButtons(false);
    // pfuture2 holds the window name from which exportName builds ex_<name>, and ownerWindow looks
    // for that window first. A member's exportOwner replaces the name from the request.
    if (args.request.has_value()) pfuture2 = args.as<fw::AdjustRequest>().owner.trimmed();
    if (member && !member->exportOwner.isEmpty()) pfuture2 = member->exportOwner;

    // Captions and m_actions must grow together: option n of opkey1 runs m_actions[n - 1].
    QStringList captions;
    int start = 1;
    const QString screen = QStringLiteral("欄位名稱調整(Screen)");
    const QString exp = QStringLiteral("匯出程式調整(Export)");
    if (!member) {
        m_scriptName = rt::state().cAdjPrgname.trimmed();
        setWindowTitle(QStringLiteral("調整視窗"));
        captions << screen;
        m_actions << QStringLiteral("S");
        // Without a window name there is no export script to name, so the option is left out.
        if (!pfuture2.toString().isEmpty()) {
            captions << exp;
            m_actions << QStringLiteral("E");
        }
    } else {
        setWindowTitle(member->caption);
        switch (member->variant) {
        case V::ScreenOnly:
            captions << screen << screen;
            m_actions << QStringLiteral("S") << QStringLiteral("S");
            break;
        case V::DocumentFormat:
            captions << member->reportCaption << screen;
            m_actions << QStringLiteral("R") << QStringLiteral("S");
            break;
        case V::ExportScreen:
            captions << exp << screen;
            m_actions << QStringLiteral("E") << QStringLiteral("S");
            // These members start on the second option, the screen script; the others start on the
            // first.
            start = 2;
            break;
        case V::ReportScreenExport:
            captions << QStringLiteral("報表格式調整(Report)") << screen << exp;
            m_actions << QStringLiteral("R") << QStringLiteral("S") << QStringLiteral("E");
            break;
        }
    }

    auto* outer = new QVBoxLayout(form());
    auto* title = new fw::Slabel(QStringLiteral("調  整  項  目"), form());
    title->setObjectName(QStringLiteral("label1"));
    outer->addWidget(title);
    auto* row = new QHBoxLayout;
    m_opkey1 = new fw::Opkey(form());
    m_opkey1->setObjectName(QStringLiteral("opkey1"));
    m_opkey1->setOptions(captions);
    row->addWidget(m_opkey1);
    // One layout needs no choice: m_opkey2 stays null and chosenLayout takes the first entry.
    if (member && member->variant == V::ReportScreenExport && member->layouts.size() > 1) {
        auto* box = new QVBoxLayout;
        if (!member->opkey2Label.isEmpty()) {
            auto* l = new fw::Slabel(member->opkey2Label, form());
            l->setObjectName(QStringLiteral("label2"));
            box->addWidget(l);
        }
        QStringList layoutCaptions;
        for (int i = 0; i < member->layouts.size(); ++i) {
            QString c = member->layouts[i].caption;
            // The notes may be shorter than the layouts; the captions past their end stay bare.
            if (i < member->notes.size()) c += QStringLiteral("  ") + member->notes[i];
            layoutCaptions << c;
        }
        m_opkey2 = new fw::Opkey(form());
        m_opkey2->setObjectName(QStringLiteral("opkey2"));
        m_opkey2->setOptions(layoutCaptions);
        box->addWidget(m_opkey2);
        row->addLayout(box);
    }
    outer->addLayout(row);
    if (member) {
        // The number is the option's position counted from 1. The button is hidden but kept, so
        // the options after it keep their values, and it is disabled because actionOf goes by
        // that.
        const int hidden = member->hideScreen ? 2 : member->hideExport ? 3 : 0;
        if (hidden > 0 && hidden <= m_opkey1->buttons().size()) {
            m_opkey1->buttons()[hidden - 1]->setVisible(false);
            m_opkey1->buttons()[hidden - 1]->setEnabled(false);
        }
    }

    auto* buttons = new QHBoxLayout;
    auto* okbtn = new fw::Scmdbtn(form());
    okbtn->setObjectName(QStringLiteral("okbtn"));
    okbtn->setToolTip(QStringLiteral("確定"));
    fw::setPicture(okbtn, QStringLiteral("zqsure.bmp"));
    auto* closebtn = new fw::Scmdbtn(form());
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setToolTip(QStringLiteral("離開"));
    fw::setPicture(closebtn, member && member->quitPicture ? QStringLiteral("zqquit.bmp") : QStringLiteral("zqclose2.bmp"));
    buttons->addStretch();
    buttons->addWidget(okbtn);
    buttons->addWidget(closebtn);
    outer->addLayout(buttons);
    connect(okbtn, &QPushButton::clicked, this, [this] { ok(); });
    connect(closebtn, &QPushButton::clicked, this, [this] { release(); });

    pxytype = 5;
    initialize(args);
    setPcondflag(fw::ModeEdit);
    m_opkey1->setValue(start);
}

// Asks three sources in turn: the name in pfuture2, the member's owner, and for scr_stdadj the
// script name without its first four characters, so "Scr_goods" gives "goods". Null when that
// window is not open.
fw::StdForms* AdjustWindow::ownerWindow() const {
    QString owner = pfuture2.toString().trimmed();
    if (owner.isEmpty() && m_member) owner = m_member->owner;
    if (owner.isEmpty()) owner = m_scriptName.mid(4);  // Scr_<window>
    QWidget* w = owner.isEmpty() ? nullptr : rt::openedWindow(owner);
    auto* f = qobject_cast<fw::StdForms*>(w);
    // The opened window may be a host around the form; then the first StdForms inside it is taken.
    return f ? f : (w ? w->findChild<fw::StdForms*>() : nullptr);
}

AdjustWindow::Action AdjustWindow::actionOf(int value) const {
    if (value < 1 || value > m_actions.size()) {
        // Any other value of the document-format group edits the screen script.
        return m_member && m_member->variant == V::DocumentFormat ? Screen : None;
    }
    // A hidden option does nothing even if its value is still set.
    if (!m_opkey1->buttons()[value - 1]->isEnabled()) return None;
    const QString a = m_actions[value - 1];
    return a == QLatin1String("R") ? Report : a == QLatin1String("E") ? Export : Screen;
}

QString AdjustWindow::chosenLayout() const {
    if (!m_member) return {};
    // The setting is read at this moment, so a change made while the window is open counts.
    if (m_member->variant == V::DocumentFormat)
        return documentLayout(*m_member, m_member->format());
    if (m_member->layouts.isEmpty()) return {};
    // Values count from 1; a value outside the list gives an empty name and OK opens nothing.
    const int n = m_opkey2 ? m_opkey2->value() : 1;
    return n >= 1 && n <= m_member->layouts.size() ? m_member->layouts[n - 1].layout : QString();
}

// The first name found wins: pscrprg, then cAdjPrgname for the general window, then the member's
// fixed script, then the member's own name.
QString AdjustWindow::screenName() const {
    if (!pscrprg.trimmed().isEmpty()) return pscrprg.trimmed();
    if (!m_member) return m_scriptName;
    if (!m_member->screenScript.isEmpty()) return m_member->screenScript;
    return m_member->name;
}

QString AdjustWindow::exportName() const {
    const QString owner = pfuture2.toString().trimmed();
    // "poutput" gives ex_poutput. An empty owner gives an empty name, which scriptPath refuses, so
    // ok() shows the message instead of opening "ex_".
    return owner.isEmpty() ? QString() : QStringLiteral("ex_") + owner;
}

void AdjustWindow::ok() {
    fw::StdForms* owner = ownerWindow();
    // Two rights must hold: the owner's, together with the setting, and this window's own flag 7.
    if (!adjustAllowed(owner) || !rightAllowed(7)) {
        msgbox(QStringLiteral("S 使用權限不足,不可使用此功能"));
        return;
    }
    switch (actionOf(m_opkey1->value())) {
    case Report: {
        const QString layout = chosenLayout();
        // An empty layout means the setting or the choice picks none; nothing opens and no message
        // is shown.
        if (!layout.isEmpty()) editLayout(layout, owner);
        break;
    }
    case Screen: {
        const QString name = screenName();
        const QString path = scriptPath(name);
        if (path.isEmpty())
            msgbox(QStringLiteral("S欄位名稱調整檔(") + name + QStringLiteral("),不存在"));
        else
            editScript(path, QStringLiteral("S欄位名稱調整檔("));
        break;
    }
    case Export: {
        const QString name = exportName();
        const QString path = scriptPath(name);
        if (path.isEmpty())
            msgbox(QStringLiteral("S匯出檔(") + name + QStringLiteral("),不存在"));
        else
            editScript(path, QStringLiteral("S匯出檔("));
        break;
    }
    case None:
        break;
    }
}

void registerAdjustWindows() {
    auto make = [](const AdjustMember* m) {
        // The pointer goes into the static table, or is null for scr_stdadj, so the factory can
        // keep it for the whole run of the program.
        return [m](const rt::WindowArgs& a) -> QWidget* {
            // The window is built before the check because ownerWindow needs the names its
            // constructor works out. On refusal it is deleted and the factory returns null.
            auto* w = new AdjustWindow(m, a);
            // The window is for its owner: editing follows the owner's adjustment right.
            if (!adjustAllowed(w->ownerWindow()) || !w->rightAllowed(7)) {
                delete w;
                msgbox(QStringLiteral("S 使用權限不足,不可使用此功能"));
                return nullptr;
            }
            // A title bar only: no close box, no maximise or minimise button;
            // the frame keeps the size of the window.
            QDialog* host = fw::asModal(w);
            host->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            host->layout()->setSizeConstraint(QLayout::SetFixedSize);
            return host;
        };
    };
    for (const AdjustMember& m : adjustMembers()) rt::registerWindow(m.name, make(&m));
    rt::registerWindow(QStringLiteral("scr_stdadj"), make(nullptr));
}

}  // namespace zq::printing
