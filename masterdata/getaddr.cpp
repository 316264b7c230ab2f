/*
 * Composes a postal address from picks at three levels of the addr table, from character buttons
 * and from typing. For a level, GetAddr fills the scratch list addr_sv in its own session with the
 * children of the row picked one level up, then calls seekcity1, which shows that list through its
 * caller's session. The answer comes back as one fixed-width text, which parseAddrPick splits;
 * takePick adds the name to the address and keeps the serial number as the parent for the next
 * level.
 */
#include "masterdata/getaddr.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursormodel.h"
#include "platform/db/database.h"

namespace zq::md {

namespace {

const QString kScratch = QStringLiteral("addr_sv");
const QString kNoshow = QStringLiteral("NOSHOW");

// Takes the first `bytes` Big5 bytes off the front of `text`; a double-byte
// character that straddles the end is dropped with them.
QString takeBytes(QString& text, int bytes) {
    // With 5 bytes asked of "台北市", big5Left gives "台北", 4 bytes. The part is short and text
    // remains, so used goes from 2 to 3 and "市" is removed as well; otherwise it would open the
    // next part and shift everything behind it. A text that merely ends early has nothing left to
    // skip.
    QString part = codepage::big5Left(text, bytes);
    int used = part.size();
    if (codepage::big5Width(part) < bytes && used < text.size()) ++used;
    text.remove(0, used);
    return part;
}

fw::GridColumn gridColumn(const QString& field, const QString& caption, int chars) {
    fw::GridColumn c;
    c.field = field;
    c.caption = caption;
    c.chars = chars;
    return c;
}

// A modal dialog without a close box: the window's own buttons close it.
QWidget* modalWithoutCloseBox(fw::StdForms* window) {
    QDialog* d = fw::asModal(window);
    // The flags are set before the dialog is shown, since setWindowFlags hides a visible window.
    // With CustomizeWindowHint only the hints listed apply, so the title bar comes without a close
    // button.
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    return d;
}

}  // namespace

// The widths must match those in parseAddrPick: there is no separator, so the serial number is
// found at byte 16 and the postal code at byte 22.
QString addrPickAnswer(const QString& name, const QString& serno, const QString& areano) {
    return codepage::big5Pad(name, 16) + codepage::big5Pad(serno, 6) + codepage::big5Pad(areano, 5);
}

std::optional<AddrPick> parseAddrPick(const QString& answer) {
    if (answer.isEmpty() || answer == kNoshow) return std::nullopt;
    QString rest = answer;
    AddrPick p;
    // The parts are taken from the front one after another, so their order matters. The two codes
    // are padded again, which gives them full width even when the answer was cut short or lost its
    // trailing blanks.
    p.name = trimBlanks(takeBytes(rest, 16));
    p.serno = codepage::big5Pad(takeBytes(rest, 6), 6);
    p.areano = codepage::big5Pad(takeBytes(rest, 5), 5);
    return p;
}

// For a text of blanks only, the first loop runs to the end, the second stops at once, and the
// result is empty.
QString trimBlanks(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ') ++from;
    while (to > from && text[to - 1] == u' ') --to;
    return text.mid(from, to - from);
}

// The returned reference is the session's own cursor, so the next call empties and refills the
// same list. The parent is compared without its blanks, whatever padding the caller's key has.
db::Cursor& fillAddrScratch(db::DataSession& session, const QString& parent) {
    db::Cursor* list = session.cursor(kScratch);
    if (!list) list = &session.openView(kScratch, false);
    list->clear();
    db::Database& db = session.database();
    // This list makes both the SELECT and the copying below, so r[i] belongs to names[i]; a column
    // added here must also exist in addr_sv.
    static const QStringList names{"serno", "fatherno", "name", "areano", "type", "scoop"};
    const auto rows = db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE fatherno = ? ORDER BY %3")
                                  .arg(names.join(u", "), db.dialect().qualified("st", "addr"),
                                       db.dialect().textOrder("serno")),
                              {trimBlanks(parent)});
    for (const QVariantList& r : rows) {
        list->append();
        for (int i = 0; i < names.size(); ++i) list->setValue(names[i], r[i]);
    }
    list->top();
    return *list;
}

// ---- seekcity1 ----

Seekcity1::Seekcity1(const rt::WindowArgs& args) : StdForms(QStringLiteral("seekcity1")) {
    setWindowTitle(QStringLiteral("縣市資料瀏覽"));
    // Set first, so that leaving the window without choosing a row counts as cancelled.
    answerCancelled();
    pxytype = 5;
    m_grid = new fw::Showgrid(form());
    m_grid->setObjectName(QStringLiteral("showgrid1"));
    // The answer is name, serial number and postal code of the row joined.
    m_grid->setAnswer([](const db::Cursor& c) {
        // Without a current row the answer is 27 blanks, so it keeps its fixed layout.
        return c.hasRow() ? addrPickAnswer(c.text("name"), c.text("serno"), c.text("areano"))
                          : addrPickAnswer({}, {}, {});
    });
    auto* l = new QVBoxLayout(form());
    l->addWidget(m_grid);
    // The rows are the caller's scratch list, shown as it holds them.
    if (db::DataSession* s = fw::callerSession())
        if (db::Cursor* rows = s->cursor(kScratch)) {
            m_grid->setSource(*rows, {gridColumn(QStringLiteral("name"), QStringLiteral("縣市名稱"), 16),
                                      gridColumn(QStringLiteral("scoop"), QStringLiteral("備註"), 40)});
            if (db::CursorModel* m = m_grid->model())
                m->setFormatter(m_grid->modelColumn(2), [](const QVariant& v) { return trimBlanks(v.toString()); });
        }
    resize(520, 360);
    initialize(args);
    setPcondflag(fw::ModeBrowse);
}

void Seekcity1::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    m_grid->grid1()->setFocus(Qt::OtherFocusReason);
}

// The grid lets go of the cursor before the base class closes the window, because the list lives
// on in the caller's session and is filled again for the next level.
void Seekcity1::closeEvent(QCloseEvent* e) {
    // The rows belong to the caller.
    m_grid->clearSource();
    StdForms::closeEvent(e);
}

// ---- getaddr ----

const QStringList& GetAddr::characters() {
    static const QStringList list{"縣", "市", "鄉", "鎮", "區", "村", "里", "街", "路", "段", "巷",
                                  "弄", "號", "樓", "室", "一", "二", "三", "四", "五", "六", "七",
                                  "八", "九", "十", "佰", "仟", "0",  "1",  "2",  "3",  "4",  "5",
                                  "6",  "7",  "8",  "9",  "之", "零", "拾", "萬"};
    return list;
}

GetAddr::GetAddr(const rt::WindowArgs& args) : StdForms(QStringLiteral("getaddr")) {
    setWindowTitle(QStringLiteral("地址輸入法"));
    answerCancelled(QString());
    auto* layout = new QVBoxLayout(form());

    m_text = new QLineEdit(form());
    m_text->setObjectName(QStringLiteral("text1"));
    layout->addWidget(m_text);

    auto* levels = new QHBoxLayout;
    const char* levelNames[] = {"command1", "command2", "command3"};
    const char* levelCaptions[] = {"縣   市", "鄉鎮市區", "路 村 街"};
    for (int level = 1; level <= 3; ++level) {
        auto* b = new QPushButton(QString::fromUtf8(levelCaptions[level - 1]), form());
        b->setObjectName(QString::fromLatin1(levelNames[level - 1]));
        b->setAutoDefault(false);
        levels->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, level] { pickLevel(level); });
    }
    layout->addLayout(levels);

    auto* chars = new QGridLayout;
    const QStringList& list = characters();
    for (int i = 0; i < list.size(); ++i) {
        auto* b = new QPushButton(list[i], form());
        b->setObjectName(QStringLiteral("char%1").arg(i + 1));
        b->setAutoDefault(false);
        // The character buttons take no focus, so a click leaves the user in whatever field was
        // active.
        b->setFocusPolicy(Qt::NoFocus);
        // Eleven buttons to a row: index 11, "弄", goes to row 1, column 0.
        chars->addWidget(b, i / 11, i % 11);
        connect(b, &QPushButton::clicked, this, [this, c = list[i]] { appendText(c); });
    }
    layout->addLayout(chars);

    auto* exits = new QHBoxLayout;
    auto* ok = new QPushButton(form());
    ok->setObjectName(QStringLiteral("okbtn"));
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    auto* cancel = new QPushButton(form());
    cancel->setObjectName(QStringLiteral("cancelbtn"));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);
    exits->addStretch(1);
    exits->addWidget(ok);
    exits->addWidget(cancel);
    layout->addLayout(exits);
    connect(ok, &QPushButton::clicked, this, [this] {
        answerPicked(m_text->text());
        release();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        answerCancelled(QString());
        release();
    });

    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void GetAddr::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    focusText();
}

void GetAddr::focusText() {
    m_text->setFocus(Qt::OtherFocusReason);
    // Moves the cursor to the end without selecting; a selected text would be overwritten by the
    // next key typed.
    m_text->end(false);
}

void GetAddr::pickLevel(int level) {
    // Level 1 lists the top level, level 2 the children of the county and level 3 those of the
    // district. A key is empty until its level has been picked, and an empty parent lists the top
    // level.
    const QString parent = level == 1 ? QString() : level == 2 ? m_countyKey : m_districtKey;
    // The list has to be filled before the call, because seekcity1 binds its grid to it while
    // being constructed.
    fillAddrScratch(session(), parent);
    if (const fw::WindowAnswer answer = fw::callWindow(QStringLiteral("seekcity1"), {}, this); answer.picked())
        takePick(level, answer.value);
    focusText();
}

void GetAddr::takePick(int level, const QString& answer) {
    const std::optional<AddrPick> p = parseAddrPick(answer);
    if (!p) return;
    const QString text = trimBlanks(m_text->text());
    switch (level) {
    case 1:
        m_text->setText(text + p->name);
        m_countyKey = trimBlanks(p->serno);
        break;
    case 2:
        m_text->setText(text + p->name);
        m_districtKey = trimBlanks(p->serno);
        break;
    default:
        // The road level also puts the postal code in front, with its blanks up to five bytes:
        // "台北市中正區" with code "100" and road "重慶南路" becomes "100  台北市中正區重慶南路".
        m_text->setText(p->areano + text + p->name);
        break;
    }
    focusText();
}

void GetAddr::appendText(const QString& character) {
    // Trimming first keeps a blank typed at the end from standing between the address and the new
    // character.
    m_text->setText(trimBlanks(m_text->text()) + character);
    focusText();
}

QWidget* makeGetaddr(const rt::WindowArgs& args) { return modalWithoutCloseBox(new GetAddr(args)); }
QWidget* makeSeekcity1(const rt::WindowArgs& args) { return modalWithoutCloseBox(new Seekcity1(args)); }

}  // namespace zq::md
