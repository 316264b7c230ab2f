/*
 * Builds a modal dialog of stacked pages and moves between them as Enter is pressed in their
 * fields. A menu character goes through choose(), which prepares and shows the option's page; that
 * page's "take" or "store" slot then validates the input, changes the settings or configuration in
 * memory, has save() write them out, and returns to the menu. Position and variable edits run in
 * two steps that share set_, position_ and variable_, the second step being hidden until the first
 * has succeeded. When logins are switched on, the administrator check comes first and may open the
 * database itself, in which case the destructor closes it again.
 */
#include "runtime/console.h"

#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStackedWidget>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include "platform/script/scripthost.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/passwords.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

#include <algorithm>
#include <optional>

namespace zq::rt {

namespace {

QFrame* ruledLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// maxLength limits the characters that can be typed, while shownWidth sets just the minimum width
// on screen, measured in widths of the letter M. The two differ on purpose for long inputs: the
// command field takes 250 characters but asks for room for 60.
QLineEdit* field(QWidget* parent, const QString& name, int maxLength, int shownWidth) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('M')) * shownWidth);
    return e;
}

QLabel* label(QWidget* parent, const QString& text, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, const QString& name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter in a line edit also reaches the dialog, which would click an auto-default button. With
    // both flags off, Enter does no more than fire the field's returnPressed connection.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// Fills with blanks on the right up to width and does not shorten: "AB" at width 5 becomes "AB"
// plus three blanks, while a text of 5 or more characters comes back unchanged.
QString padded(const QString& text, int width) {
    return text.size() >= width ? text : text + QString(width - text.size(), u' ');
}

// One character at a position of a settings string, blank-filled up to it.
void putChar(QChar set, int pos, QChar c) {
    // Positions count from 1, and the padding guarantees that index pos - 1 exists. With the text
    // "10" and pos 5, the string grows to five characters and s[4] is replaced. pos must be at
    // least 1. The change is made in memory; the caller has to call save() to write it out.
    QString s = padded(settings().text(set), pos);
    s[pos - 1] = c;
    settings().setText(set, s);
}

// Tells whether a configuration variable is one of the settings strings. Case is ignored because
// the name comes as the user typed it.
bool isSettingsString(const QString& name) {
    for (QChar id : Settings::ids())
        if (Settings::variableName(id).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Gives a value the form in which the edit field shows it, chosen so that parseValue can read it
// back, for example .T. and .F. for logicals. An array yields an empty text, but takeVariable
// turns arrays away before asking.
QString valueText(const ovl::Value& v) {
    switch (v.type()) {
    case ovl::Type::Text: return v.text().trimmed();
    case ovl::Type::Number: return v.number().toString();
    case ovl::Type::Date: return formatDate(v.date());
    case ovl::Type::Logical: return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case ovl::Type::Array: break;
    }
    return {};
}

// The edited text as a value of the variable's type.
std::optional<ovl::Value> parseValue(ovl::Type type, const QString& text) {
    // Trimming removes the blanks that padded() added for editing, so a text value is stored
    // without its outer blanks.
    const QString t = text.trimmed();
    switch (type) {
    case ovl::Type::Text: return ovl::Value(t);
    case ovl::Type::Number:
        // Text that is not a number, an empty field included, gives nullopt, and storeVariable
        // then keeps the page open for correction.
        if (auto d = Decimal::parse(t)) return ovl::Value(*d);
        return std::nullopt;
    case ovl::Type::Date: {
        // An empty field is a legitimate date, the null date, and has to be told apart here, since
        // the validity test below would refuse it.
        if (t.isEmpty()) return ovl::Value(QDate());
        const QDate d = parseDate(t);
        if (!d.isValid()) return std::nullopt;
        return ovl::Value(d);
    }
    case ovl::Type::Logical: {
        // Upper-casing first makes "y", ".t." and "True" acceptable. Anything outside the two
        // lists, an empty field included, is refused and not taken as false.
        const QString u = t.toUpper();
        if (u == u".T." || u == u"T" || u == u".Y." || u == u"Y" || u == u"TRUE") return ovl::Value(true);
        if (u == u".F." || u == u"F" || u == u".N." || u == u"N" || u == u"FALSE") return ovl::Value(false);
        return std::nullopt;
    }
    case ovl::Type::Array: break;
    }
    return std::nullopt;
}

}  // namespace

Console::Console(QWidget* parent) : QDialog(parent) {
    // Read before the first caption is made, because the txt() calls in this class take their
    // language from it. A later change of the setting shows up in the next console that is opened.
    english_ = setting::system::english() == u"!";
    setObjectName(QStringLiteral("zqtool"));
    setWindowTitle(txt(u"參數設定管理系統", english_));
    setModal(true);
    QFont f(QStringLiteral("Noto Sans Mono CJK TC"), 12);
    f.setStyleHint(QFont::TypeWriter);
    setFont(f);

    // Pages must be added in the order of the Page enum: page() and showPage() convert between the
    // enum and the stack index by a plain cast. A page inserted in another place would make
    // showPage() open one page and put the focus into a field of another.
    pages_ = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(pages_);

    // Administrator check.
    {
        auto* p = new QWidget(pages_);
        auto* g = new QGridLayout(p);
        logno_ = field(p, QStringLiteral("logno"), 20, 20);
        logpwd_ = field(p, QStringLiteral("logpwd"), 15, 15);
        maskPassword(logpwd_);
        g->addWidget(label(p, txt(u"系統管理員登入", english_)), 0, 0, 1, 2);
        g->addWidget(label(p, txt(u"使用識別碼", english_)), 1, 0);
        g->addWidget(logno_, 1, 1);
        g->addWidget(label(p, txt(u"使用者密碼", english_)), 2, 0);
        g->addWidget(logpwd_, 2, 1);
        auto* ok = button(p, txt(u"確定", english_), QStringLiteral("loginok"));
        auto* cancel = button(p, txtIn(u"console", u"放棄", english_), QStringLiteral("logincancel"));
        auto* row = new QHBoxLayout;
        row->addWidget(ok);
        row->addWidget(cancel);
        g->addLayout(row, 3, 0, 1, 2);
        // setFocus has two overloads; qOverload<> selects the one without arguments, which can be
        // connected to returnPressed.
        connect(logno_, &QLineEdit::returnPressed, logpwd_, qOverload<>(&QWidget::setFocus));
        connect(logpwd_, &QLineEdit::returnPressed, this, &Console::checkAdministrator);
        connect(ok, &QPushButton::clicked, this, &Console::checkAdministrator);
        connect(cancel, &QPushButton::clicked, this, &Console::leave);
        pages_->addWidget(p);
    }

    // Menu.
    {
        auto* p = new QWidget(pages_);
        auto* v = new QVBoxLayout(p);
        auto* grid = new QGridLayout;
        // Each inner list is one column of the menu, so the loops below use the outer index as
        // grid column and the inner one as row. The labels are display text; the characters
        // themselves are interpreted in choose(), which must be kept in step with them.
        const QList<QStringList> columns{
            {txt(u"[1].設定參數", english_), txt(u"[2].設定參數2", english_),
             txt(u"[3].設定參數3", english_), txt(u"[4].設定參數4", english_),
             txt(u"[5].設定參數5", english_), txt(u"[6].設定參數6", english_),
             txt(u"[7].設定參數7", english_)},
            {txt(u"[8].設定參數8", english_), txt(u"[9].設定參數9", english_),
             txt(u"[A].設定參數0", english_), txt(u"[B].設定變數", english_),
             txt(u"[C].執行指令", english_), txt(u"[D].管理端設定", english_),
             txt(u"[E].工作站端設定", english_)},
            {txt(u"[G].暫存路徑", english_), txt(u"[I ].軟體版本", english_),
             txt(u"[J ].Sql通道測試", english_), txt(u"[K].選擇頁數", english_),
             txt(u"[0 ].結束作業", english_)},
        };
        for (int c = 0; c < columns.size(); ++c)
            for (int r = 0; r < columns[c].size(); ++r) grid->addWidget(label(p, columns[c][r]), r, c);
        v->addLayout(grid);
        v->addWidget(ruledLine(p));
        auto* prompt = new QHBoxLayout;
        choice_ = field(p, QStringLiteral("choice"), 1, 2);
        // With "0" preset, pressing Enter on the freshly opened menu ends the console. The field
        // is not reset later: coming back from an option shows the previous choice, selected so
        // that typing replaces it.
        choice_->setText(QStringLiteral("0"));
        prompt->addWidget(label(p, txt(u"功能選擇<0->K>:", english_)));
        prompt->addWidget(choice_);
        prompt->addStretch();
        v->addLayout(prompt);
        v->addWidget(ruledLine(p));
        clock_ = label(p, QString(), QStringLiteral("clock"));
        v->addWidget(clock_);
        connect(choice_, &QLineEdit::returnPressed, this, [this] { choose(choice_->text()); });
        pages_->addWidget(p);
    }

    // Options 1 to 9 and A: one settings position.
    {
        auto* p = new QWidget(pages_);
        auto* g = new QGridLayout(p);
        positionLabel_ = label(p, txt(u"輸入參數<1-400>:", english_));
        positionEdit_ = field(p, QStringLiteral("position"), 3, 4);
        // A line edit with a validator emits returnPressed just for acceptable input, so an empty
        // field does not reach takePosition. The validator still lets 0 and 401 to 999 through;
        // takePosition applies the real range of 1 to 400.
        positionEdit_->setValidator(new QIntValidator(0, 999, positionEdit_));
        newCharLabel_ = label(p, txt(u"改為:", english_));
        newChar_ = field(p, QStringLiteral("newchar"), 1, 2);
        g->addWidget(positionLabel_, 0, 0);
        g->addWidget(positionEdit_, 0, 1);
        g->addWidget(newCharLabel_, 1, 0);
        g->addWidget(newChar_, 1, 1);
        connect(positionEdit_, &QLineEdit::returnPressed, this, &Console::takePosition);
        connect(newChar_, &QLineEdit::returnPressed, this, &Console::storePosition);
        pages_->addWidget(p);
    }

    // Option B: a configuration variable by name.
    {
        auto* p = new QWidget(pages_);
        auto* g = new QGridLayout(p);
        varName_ = field(p, QStringLiteral("varname"), 30, 30);
        varValueLabel_ = label(p, QString(), QStringLiteral("varlabel"));
        varValue_ = field(p, QStringLiteral("varvalue"), 40, 30);
        g->addWidget(label(p, txt(u"輸入變數名稱:", english_)), 0, 0);
        g->addWidget(varName_, 0, 1);
        g->addWidget(varValueLabel_, 1, 0);
        g->addWidget(varValue_, 1, 1);
        connect(varName_, &QLineEdit::returnPressed, this, &Console::takeVariable);
        connect(varValue_, &QLineEdit::returnPressed, this, &Console::storeVariable);
        pages_->addWidget(p);
    }

    // Option C: commands.
    {
        auto* p = new QWidget(pages_);
        auto* g = new QGridLayout(p);
        command_ = field(p, QStringLiteral("command"), 250, 60);
        g->addWidget(label(p, txt(u"指令:", english_)), 0, 0);
        g->addWidget(command_, 0, 1);
        connect(command_, &QLineEdit::returnPressed, this, &Console::runCommand);
        pages_->addWidget(p);
    }

    // Option G: the temporary folder.
    {
        auto* p = new QWidget(pages_);
        auto* g = new QGridLayout(p);
        tempPath_ = field(p, QStringLiteral("temppath"), 40, 30);
        g->addWidget(label(p, txt(u"暫存檔案路徑改為:", english_)), 0, 0);
        g->addWidget(tempPath_, 0, 1);
        connect(tempPath_, &QLineEdit::returnPressed, this, &Console::storeTempPath);
        pages_->addWidget(p);
    }

    // Option J: database server connection test.
    {
        auto* p = new QWidget(pages_);
        auto* g = new QGridLayout(p);
        server_ = field(p, QStringLiteral("server"), 40, 15);
        dbc_ = field(p, QStringLiteral("dbc"), 40, 15);
        uid_ = field(p, QStringLiteral("uid"), 40, 15);
        pwd_ = field(p, QStringLiteral("pwd"), 40, 15);
        maskPassword(pwd_);
        g->addWidget(label(p, QStringLiteral("Server:")), 0, 0);
        g->addWidget(server_, 0, 1);
        g->addWidget(label(p, QStringLiteral("Dbc:")), 0, 2);
        g->addWidget(dbc_, 0, 3);
        g->addWidget(label(p, QStringLiteral("Uid:")), 1, 0);
        g->addWidget(uid_, 1, 1);
        g->addWidget(label(p, QStringLiteral("Pwd:")), 1, 2);
        g->addWidget(pwd_, 1, 3);
        connect(server_, &QLineEdit::returnPressed, dbc_, qOverload<>(&QWidget::setFocus));
        // Server and database are read together: an empty server leaves.
        connect(dbc_, &QLineEdit::returnPressed, this, [this] {
            if (server_->text().trimmed().isEmpty())
                leave();
            else
                uid_->setFocus();
        });
        connect(uid_, &QLineEdit::returnPressed, pwd_, qOverload<>(&QWidget::setFocus));
        connect(pwd_, &QLineEdit::returnPressed, this, &Console::testServer);
        pages_->addWidget(p);
    }

    timer_ = new QTimer(this);
    // The same lambda serves the timer and the direct call below, without which the clock line
    // would stay empty for the first second.
    auto tick = [this] {
        const QDateTime now = QDateTime::currentDateTime();
        clock_->setText(txt(u"系統日期:", english_) + now.toString(QStringLiteral("yyyyMMdd")) +
                        QStringLiteral("   ") + txt(u"時間:", english_) + now.toString(QStringLiteral("hh:mm:ss")));
    };
    connect(timer_, &QTimer::timeout, this, tick);
    tick();
    timer_->start(1000);

    if (setting::system::logins.flag())
        showPage(LoginPage);
    else
        showMenu();
}

Console::~Console() {
    // A database that was already open when the console started belongs to the program and stays
    // open.
    if (ownDatabase_) closeDatabase();
}

Console::Page Console::page() const { return Page(pages_->currentIndex()); }

// Switches the page and places the cursor in its first field with the content selected. Resetting
// the fields is the caller's part, as choose() does before showing an option.
void Console::showPage(Page p) {
    pages_->setCurrentIndex(int(p));
    QLineEdit* first = nullptr;
    switch (p) {
    case LoginPage: first = logno_; break;
    case MenuPage: first = choice_; break;
    case PositionPage: first = positionEdit_; break;
    case VariablePage: first = varName_; break;
    case CommandPage: first = command_; break;
    case TempPathPage: first = tempPath_; break;
    case ServerPage: first = server_; break;
    }
    first->setFocus();
    first->selectAll();
}

void Console::showMenu() { showPage(MenuPage); }

// Calls the base class directly because reject() is overridden: from an option page the override
// would go back to the menu and not close the dialog.
void Console::leave() { QDialog::reject(); }

// Qt routes both Escape and the closing of the window through this virtual, so on an option page
// either one leads back to the menu.
void Console::reject() {
    if (page() == LoginPage || page() == MenuPage)
        leave();
    else
        showMenu();
}

// Callers change the values in memory first and then call this. A write error is reported here, so
// callers need the result just to decide whether to show their success message.
bool Console::save() {
    QString error;
    if (saveSettings(&error)) return true;
    msgbox(QStringLiteral("W") + error);
    return false;
}

void Console::checkAdministrator() {
    // The login check reads the user tables, so it needs a database even when the console runs
    // before the program has opened one. If opening fails, the login page stays as it is and the
    // user can try again.
    if (!databaseOpen()) {
        QString error;
        if (!openDatabase(programFolder(), &error)) {
            msgbox(QStringLiteral("W無法開啟資料庫: ") + error);
            return;
        }
        ownDatabase_ = true;
    }
    const QString password = logpwd_->text();
    // Cleared before the check, so that the field is empty whatever the outcome, the early return
    // after a database error included.
    logpwd_->clear();
    LoginCheck check;
    try {
        check = checkLogin(database(), logno_->text(), password);
    } catch (const db::DbError& e) {
        msgbox(QStringLiteral("W無法讀取使用者資料: ") + e.message());
        return;
    }
    bool admin = false;
    switch (check.result) {
    case LoginCheck::NoUser: msgbox(QStringLiteral("W無此使用識別碼,請重新輸入")); break;
    case LoginCheck::WrongPassword: msgbox(QStringLiteral("W密碼不符;請重新輸入")); break;
    case LoginCheck::NoRights: msgbox(QStringLiteral("W使用等級未建立,請洽系統管理員")); break;
    case LoginCheck::Ok:
        // A correct password is not enough: the user needs the entry at the administrator column
        // and row, and its first character must be 1. Rights of "10" pass, "01" does not, and
        // without such an entry admin stays false.
        for (const UserRight& r : check.rights)
            if (r.column == kAdminColumn && r.row == kAdminRow) admin = r.rights.startsWith(u'1');
        if (!admin) msgbox(QStringLiteral("W使用權限不足,不可使用此功能"));
        break;
    }
    if (admin) {
        logno_->clear();
        showMenu();
    } else {
        // The identification stays in its field, selected for correction; it is cleared when the
        // check succeeds.
        showPage(LoginPage);
    }
}

void Console::choose(const QString& text) {
    // choose() is public, so this guard keeps callers from reaching an option while the login page
    // is showing.
    if (page() == LoginPage) return;  // not before the administrator check
    const QString c = text.trimmed().toUpper();
    if (c.size() != 1) return showMenu();
    const QChar k = c.at(0);
    if ((k >= u'1' && k <= u'9') || k == u'A') {
        // Option A edits the settings string named 0, the tenth one; options 1 to 9 edit the
        // string of their own digit. Typing "a" gives A after upper-casing and thus set_ = '0',
        // typing "3" gives '3'.
        set_ = k == u'A' ? QChar(u'0') : k;
        positionEdit_->setText(QStringLiteral("1"));
        newChar_->clear();
        // The second step stays hidden until takePosition accepts a position; storePosition checks
        // this visibility before it writes.
        newCharLabel_->hide();
        newChar_->hide();
        return showPage(PositionPage);
    }
    switch (k.unicode()) {
    case u'B':
        varName_->clear();
        varValueLabel_->hide();
        varValue_->hide();
        return showPage(VariablePage);
    case u'C':
        // Created on the first use of option C and kept as long as the console, so later visits
        // run their commands in the same host. runCommand relies on it existing, which holds
        // because the command page is shown from here alone.
        if (!script_) {
            // Commands reach the message box and read the settings; no files.
            script::Services services;
            services.msgbox = [](const QString& text) { return zq::msgbox(text); };
            services.setting = [](QChar set, int pos, int len) {
                return settings().value(set, pos, len);
            };
            services.baseFolder = programFolder();
            services.english = english();
            script_ = std::make_unique<script::ScriptHost>(std::move(services));
        }
        command_->clear();
        return showPage(CommandPage);
    case u'G':
        // The limit must be raised before the text is set, because a line edit cuts text down to
        // its maximum length. A path of 55 characters gets a limit of 55, a shorter one keeps 40
        // and is padded to that width; storeTempPath trims the blanks again.
        tempPath_->setMaxLength(std::max<int>(40, int(state()._xtemppath.size())));
        tempPath_->setText(padded(state()._xtemppath, 40));
        return showPage(TempPathPage);
    case u'I':
        msgbox(QStringLiteral("S") + txt(u"軟體版本:", english_) + u'#' + state()._xprogram);
        return showMenu();
    case u'J':
        server_->clear();
        dbc_->setText(QStringLiteral("ZQERP"));
        uid_->clear();
        pwd_->clear();
        return showPage(ServerPage);
    case u'K': {
        const setting::Setting& ask = setting::printing::askPageRange;
        // Takes the settings string and position from the setting's own definition, so this option
        // stays right if the setting is moved.
        putChar(QChar(ask.set), ask.pos, u'1');
        if (save()) msgbox(QStringLiteral("S") + txt(u"頁數選擇設定完成", english_));
        return showMenu();
    }
    case u'0': return leave();
    default: return showMenu();
    }
}

void Console::takePosition() {
    bool ok = false;
    const int pos = positionEdit_->text().trimmed().toInt(&ok);
    // Input out of range keeps the page and selects the number for retyping; position_ is left
    // untouched.
    if (!ok || pos < 1 || pos > 400) {
        positionEdit_->setFocus();
        positionEdit_->selectAll();
        return;
    }
    position_ = pos;
    // Shows the current character: with "ABC" and position 2, mid(1, 1) gives "B". Beyond the end
    // of the string mid() gives an empty text, which storePosition would store as a blank.
    newChar_->setText(settings().text(set_).mid(pos - 1, 1));
    newCharLabel_->show();
    newChar_->show();
    newChar_->setFocus();
    newChar_->selectAll();
}

void Console::storePosition() {
    // Writes to the position that Enter last confirmed, not to what the position field shows now.
    // The test stops a store before takePosition has accepted a position on this visit.
    if (position_ < 1 || newChar_->isHidden()) return;
    const QString typed = newChar_->text();
    putChar(set_, position_, typed.isEmpty() ? QChar(u' ') : typed.at(0));
    if (save()) msgbox(QStringLiteral("S參數設定完成"));
    showMenu();
}

void Console::takeVariable() {
    const QString name = varName_->text().trimmed();
    // An empty name closes the whole console, unlike an empty command, which returns to the menu.
    if (name.isEmpty()) return leave();
    const ovl::VariableSet config = configuration();
    const ovl::Value* v = config.find(name);
    if (!v || v->isArray()) {
        msgbox(QStringLiteral("W") + txt(u"此變數不存在或不可在此設定:", english_) +
               name);
        return showMenu();
    }
    variable_ = name;
    const QString text = valueText(*v);
    // Raised before setText so that a value longer than 40 characters is not cut off and then
    // stored shortened.
    varValue_->setMaxLength(std::max<int>(40, int(text.size())));
    varValue_->setText(v->type() == ovl::Type::Text ? padded(text, 40) : text);
    varValueLabel_->setText(name + u' ' + txt(u"改為:", english_));
    varValueLabel_->show();
    varValue_->show();
    varValue_->setFocus();
    varValue_->selectAll();
}

void Console::storeVariable() {
    if (variable_.isEmpty() || varValue_->isHidden()) return;
    const ovl::Value* v = configuration().find(variable_);
    if (!v) return showMenu();
    const auto value = parseValue(v->type(), varValue_->text());
    // The text is read according to the type the variable has now, so editing cannot turn a number
    // into a text. A refused value leaves the page open with the typed text for correction.
    if (!value || !setConfigurationValue(variable_, *value)) {
        msgbox(QStringLiteral("W") + txt(u"變數值格式不符:", english_) + variable_);
        varValue_->setFocus();
        return;
    }
    // A settings string keeps its width.
    if (isSettingsString(variable_)) settings().normalize();
    if (save()) msgbox(QStringLiteral("S") + txt(u"變數設定完成", english_));
    showMenu();
}

void Console::runCommand() {
    const QString line = command_->text().trimmed();
    if (line.isEmpty()) return showMenu();
    const script::Outcome result = script_->run(line, QStringLiteral("command"));
    if (!result.ok) msgbox(QStringLiteral("W") + txt(u"指令執行錯誤:", english_) + result.message);
    // The page stays open after success and failure alike so that commands can be entered one
    // after another; an empty line or Escape leads back to the menu.
    command_->clear();
    command_->setFocus();
}

void Console::storeTempPath() {
    QString path = tempPath_->text().trimmed();
    // The temporary names are the folder followed by a bare name.
    if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
    if (!setConfigurationValue(QStringLiteral("_xtemppath"), ovl::Value(path))) {
        msgbox(QStringLiteral("W") + txt(u"變數值格式不符:", english_) +
               QStringLiteral("_xtemppath"));
        return showMenu();
    }
    if (save()) msgbox(QStringLiteral("S") + txt(u"暫存檔路徑設定完成", english_));
    showMenu();
}

void Console::testServer() {
    const QString server = server_->text().trimmed();
    QString password = pwd_->text().trimmed();
    pwd_->clear();
    // Repeats the test made on leaving the database field, because a click can put the cursor into
    // the password field without passing there.
    if (server.isEmpty()) return leave();
    msgbox(QStringLiteral("C") + txt(u"連結登入SQL SERVER 中...........", english_));
    bool ok = false;
    // Qt keeps connections in a registry by name, and adding a name twice replaces the earlier
    // connection. The random part keeps the test apart from the program's own connections.
    const QString name = QStringLiteral("zq_console_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Without the PostgreSQL driver ok stays false, and the user gets the same failure message as
    // for a server that does not answer.
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        c.setHostName(server);
        c.setDatabaseName(dbc_->text().trimmed());
        c.setUserName(uid_->text().trimmed());
        c.setPassword(password);
        // open() blocks the window while it runs; the option limits the wait for a silent host to
        // about ten seconds.
        c.setConnectOptions(QStringLiteral("connect_timeout=10"));
        ok = c.open();
        c.close();
        // The handle has to let go of the connection before removeDatabase, otherwise Qt warns
        // that the connection is still in use.
        c = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    password.fill(u' ');
    // Takes down the wait message shown before the attempt. There is no return in between, so it
    // is reached with and without a driver.
    clearWaitWindow();
    if (ok)
        msgbox(QStringLiteral("S") + txt(u"通道測試成功", english_));
    else
        msgbox(QStringLiteral("S") +
               txt(u"通道無法建立,測試失敗", english_));
    showMenu();
}

void zqtool() {
    // Being a local object, the console is destroyed as soon as exec() returns, which also closes
    // a database that it opened for the login check.
    Console console;
    console.exec();
}

void installConsoleHook() { setConsoleHook(&zqtool); }

}  // namespace zq::rt

