/*
 * Provides the two dialogs that edit further columns of the customer shown in the main window. A
 * shared base class joins the owner's session, so both windows work on the same row, and it keeps
 * them in step in both directions: an edit here refreshes the owner, and a refresh of the owner
 * updates the satellite. If the owner moves to another row or leaves its input modes, the
 * satellite falls back to browsing. The derived constructors create their controls first and call
 * finish last, because finish connects the controls that exist by then. The creators need a
 * customer window and give null when none is found.
 */
#include "masterdata/ctmm.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "masterdata/ctm.h"
#include "platform/db/cursor.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::md {

namespace {

// The same alias as in the customer window; through the shared session, controls bound to it reach
// that window's cursor.
const QString kAlias = QStringLiteral("ctm");


// A Decimal is converted directly and other types go through their text. Text that is blank or no
// whole number gives 0, so "3 " is 3 while "" and "2.5" are both 0.
int wholeNumber(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return int(v.value<Decimal>().toLongLong());
    return v.toString().trimmed().toInt();
}

// The owner a creator was given, else the open customer window.
CtmWindow* ownerOf(const rt::WindowArgs& args) {
    if (auto* w = qobject_cast<CtmWindow*>(args.as<fw::DialogRequest>().owner.data())) return w;
    QWidget* open = rt::openedWindow(QStringLiteral("ctm"));
    if (auto* w = qobject_cast<CtmWindow*>(open)) return w;
    // The registered widget may be a dialog around the customer window rather than the window
    // itself, so its children are searched as the last resort.
    return open ? open->findChild<CtmWindow*>() : nullptr;
}

// The satellite in a modeless dialog over the customer window, so that the
// customer window's modality leaves it usable.
QWidget* hosted(CtmSatellite* satellite, CtmWindow* owner) {
    QDialog* d = fw::asModal(satellite);
    // setParent replaces the window flags, so the old ones are passed again with Dialog added;
    // otherwise the satellite would become a plain child inside the owner's window. As a child it
    // is also destroyed with that window.
    d->setParent(owner->window(), d->windowFlags() | Qt::Dialog);
    d->setWindowModality(Qt::NonModal);
    return d;
}

}  // namespace

// ---- CtmSatellite ----

CtmSatellite::CtmSatellite(const QString& name, CtmWindow* owner, int mode) : StdForms(name), m_owner(owner) {
    pxytype = 5;
    // Has to come before the first use of session(), so that the row remembered below is the
    // owner's current one.
    shareSession(owner);
    setPcondflag(mode);
    // The row's id and whether it is new are kept together, so that ownerChanged can tell a plain
    // refresh from a change of row or a saved new row.
    if (db::Cursor* c = session().cursor(kAlias); c && c->hasRow()) {
        m_rowid = c->rowid();
        m_newRow = c->state() == db::RowState::New;
    }
    connect(owner, &StdForms::refreshed, this, &CtmSatellite::ownerChanged);
    // Only the end of an input mode is followed. A satellite opened while browsing stays in browse
    // mode even if the owner then starts to edit.
    connect(owner, &StdForms::modeChanged, this, [this](int mode) {
        if (!fw::inputMode(mode)) setPcondflag(fw::ModeBrowse);
    });
}

// Goes by the bound column, not the object name, and gives the first match, or null. For a Getkey
// the match is the edit inside it, which is why CtmmWindow::field looks at the parent.
QWidget* CtmSatellite::control(const QString& column) const {
    for (QWidget* w : form()->findChildren<QWidget*>())
        if (auto* b = dynamic_cast<fw::BoundControl*>(w); b && b->boundColumn() == column) return w;
    return nullptr;
}

void CtmSatellite::ownerChanged() {
    if (m_showing) return;  // our own edit shown there
    db::Cursor* c = session().cursor(kAlias);
    const bool has = c && c->hasRow();
    // Without a current row the id counts as 0 and the row as not new, so losing the row is also
    // seen as a change.
    const qint64 rowid = has ? c->rowid() : 0;
    const bool isNew = has && c->state() == db::RowState::New;
    // If the satellite was opened on row 12 and the owner now stands on row 13, editing stops
    // here. The same happens when row 12 was new and has since been saved.
    if (rowid != m_rowid || isNew != m_newRow) {
        // Another row: what is typed here must not land in it.
        m_rowid = rowid;
        m_newRow = isNew;
        setPcondflag(fw::ModeBrowse);
    }
    refresh();
}

// Refreshing the owner emits its refreshed signal, which comes back to ownerChanged. m_showing
// breaks that circle, so the field being typed in is not reloaded under the user. Outside input
// modes nothing is sent, so values merely loaded into the controls cause no refresh.
void CtmSatellite::showInOwner() {
    if (m_showing || !m_owner || !fw::inputMode(pcondflag())) return;
    m_showing = true;
    m_owner->refresh();
    m_showing = false;
}

// Must be the last call of a derived constructor: a control created afterwards would not be
// connected, and its edits would not show in the owner.
void CtmSatellite::finish(QLayout* buttons) {
    m_close = new fw::Scmdbtn(form());
    m_close->setObjectName(QStringLiteral("closebtn"));
    fw::setPicture(m_close, QStringLiteral("zqclose2.bmp"));
    connect(m_close, &QPushButton::clicked, this, &StdForms::release);
    buttons->addWidget(m_close);
    // The control types report edits through different signals, so each is tested in turn. Text
    // boxes need no branch of their own, as Stextbox is a FieldEdit.
    for (QWidget* w : form()->findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<fw::FieldEdit*>(w))
            connect(e, &fw::FieldEdit::valueEdited, this, &CtmSatellite::showInOwner);
        else if (auto* s = qobject_cast<fw::Spin*>(w))
            connect(s, &QDoubleSpinBox::valueChanged, this, &CtmSatellite::showInOwner);
        else if (auto* o = qobject_cast<fw::Opkey*>(w))
            connect(o, &fw::Opkey::valueChanged, this, &CtmSatellite::showInOwner);
        else if (auto* m = qobject_cast<fw::Textget*>(w))
            connect(m, &fw::Textget::valueEdited, this, &CtmSatellite::showInOwner);
    }
    // Follows the connections, when all controls and the close button are in place.
    initialize();
}

bool CtmSatellite::event(QEvent* e) {
    // Back from the customer window: it may have changed what is shown here.
    if (e->type() == QEvent::WindowActivate && !m_showing) refresh();
    return StdForms::event(e);
}

// ---- CtmmWindow ----

CtmmWindow::CtmmWindow(CtmWindow* owner, int mode) : CtmSatellite(QStringLiteral("ctmm"), owner, mode) {
    setWindowTitle(QStringLiteral("客戶基本資料"));
    auto* outer = new QVBoxLayout(form());
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    // The helpers below share this counter. Those that add a control with its caption move it on
    // by one, and whatever belongs beside that control uses row - 1.
    int row = 0;
    auto addField = [&](const QString& column, const QString& caption) {
        auto* g = new fw::Getkey(form());
        g->setObjectName(column);
        g->setCaption(caption);
        g->bind(kAlias, column);
        grid->addWidget(g, row++, 0);
        return g;
    };
    auto addBox = [&](const QString& column, const QString& caption) {
        grid->addWidget(new fw::Slabel(caption, form()), row, 0);
        auto* b = new fw::Stextbox(form());
        b->setObjectName(column);
        b->bind(kAlias, column);
        grid->addWidget(b, row++, 1);
        return b;
    };
    // Must be called right after the field it serves is added, because the button goes into row -
    // 1. The index ties the button to its edit in m_address; index 0 gives the name addrbtn1.
    auto addPicker = [&](int index, fw::FieldEdit* edit) {
        m_address[index] = edit;
        auto* b = new QPushButton(QStringLiteral("..."), form());
        b->setObjectName(QStringLiteral("addrbtn%1").arg(index + 1));
        b->setToolTip(QStringLiteral("按此鈕將出現地址輸入法"));
        connect(b, &QPushButton::clicked, this, [this, index] { pickAddress(index); });
        m_pickers[index] = b;
        grid->addWidget(b, row - 1, 2);
    };
    auto addSpin = [&](const QString& column, const QString& caption, int top) {
        grid->addWidget(new fw::Slabel(caption, form()), row, 0);
        auto* s = new fw::Spin(form());
        s->setObjectName(column);
        // The limits are set before the binding, so a value loaded through it already meets them.
        // The spin box does not hold values outside this range.
        s->setRange(0, top);
        s->bind(kAlias, column);
        grid->addWidget(s, row++, 1);
        return s;
    };

    // The inner call runs first and adds the field, so the picker then finds the right row.
    addPicker(0, addField(QStringLiteral("addressr"), QStringLiteral("發票地址"))->text1());
    addPicker(1, addField(QStringLiteral("addresss"), QStringLiteral("送貨地址 1"))->text1());
    addField(QStringLiteral("idno"), QStringLiteral("統一編號"));
    addField(QStringLiteral("shortname"), QStringLiteral("簡        稱"));
    addField(QStringLiteral("mobtel"), QStringLiteral("行    動"));
    grid->addWidget(new fw::Slabel(QStringLiteral("付款方式"), form()), row, 0);
    auto* pay = new fw::Opkey(form());
    pay->setObjectName(QStringLiteral("paytype"));
    pay->setOptions({QStringLiteral("貨到"), QStringLiteral("月結")});
    pay->bind(kAlias, QStringLiteral("paytype"));
    grid->addWidget(pay, row++, 1);
    addSpin(QStringLiteral("payday"), QStringLiteral("天期票"), 999);
    addSpin(QStringLiteral("debtday"), QStringLiteral("結 帳 日"), 31);
    addField(QStringLiteral("areano"), QStringLiteral("郵遞區號"));
    addField(QStringLiteral("discrate"), QStringLiteral("折       數"));
    // Shares the row of the field just added and so does not advance the counter.
    grid->addWidget(new fw::Slabel(QStringLiteral("％ "), form()), row - 1, 1);
    // The used credit is shown but can't be typed over.
    addField(QStringLiteral("usecredit"), QStringLiteral("使用額度"))->text1()->setEnabled(false);
    addPicker(2, addBox(QStringLiteral("addresss2"), QStringLiteral("2")));
    addPicker(3, addBox(QStringLiteral("addresss3"), QStringLiteral("3")));
    addField(QStringLiteral("taccount"), QStringLiteral("帳    號"));
    fw::Getkey* grade = addField(QStringLiteral("outside"), QStringLiteral("盤商等級"));
    grade->text1()->setPicture(QStringLiteral("9"));
    grid->addWidget(new fw::Slabel(QStringLiteral("(0～ 5)"), form()), row - 1, 1);
    connect(grade->text1(), &QLineEdit::editingFinished, this, &CtmmWindow::checkGrade);
    addBox(QStringLiteral("salesno"), QStringLiteral("業務代號"));
    grid->addWidget(new fw::Slabel(QStringLiteral("往來銀行"), form()), row, 0);
    // The customer window has a memo on the same column, so the bank text can be edited in both;
    // showInOwner brings what is typed here to the other.
    auto* bank = new fw::Textget(form());
    bank->setObjectName(QStringLiteral("tbkname"));
    bank->bind(kAlias, QStringLiteral("tbkname"));
    grid->addWidget(bank, row++, 1);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    finish(buttons);
}

fw::Getkey* CtmmWindow::field(const QString& column) const {
    QWidget* c = control(column);
    return c ? qobject_cast<fw::Getkey*>(c->parentWidget()) : nullptr;
}

void CtmmWindow::pickAddress(int index) {
    if (!fw::inputMode(pcondflag())) return;
    const fw::WindowAnswer answer = fw::callWindow(QStringLiteral("getaddr"), {}, this);
    // If the address window did not open, nothing happens. If it opened but nothing was picked, an
    // empty answer is still passed on, which trims the address and returns the focus to it.
    if (answer.opened()) takeAddress(index, answer.picked() ? answer.value : QString());
}

void CtmmWindow::takeAddress(int index, const QString& answer) {
    fw::FieldEdit* e = m_address[index];
    // The answer is added to what is there, without a separator: "A1 " and "B2" become "A1B2".
    e->setValue(e->text().trimmed() + answer);
    // Called directly, so that the owner is updated without relying on setValue to report an edit.
    showInOwner();
    e->setFocus();
    // Follows setFocus, so the cursor ends up behind the text with nothing selected and typing
    // continues the address.
    e->end(false);
}

void CtmmWindow::checkGrade() {
    if (!fw::inputMode(pcondflag())) return;
    // The cast is unchecked and the result is used at once, so the constructor must keep a field
    // edit bound to outside.
    auto* e = static_cast<fw::FieldEdit*>(control(QStringLiteral("outside")));
    const int grade = wholeNumber(e->value());
    const QString dealer = setting::trade::dealerLevels();
    QString message;
    // With the setting at "1" grades 0 to 5 pass, and with "0" only 0 does; other settings are not
    // checked. A grade of 7 under "1" is therefore reported and reset, while 0 passes in both
    // cases.
    if (dealer == QLatin1String("1") && (grade < 0 || grade > 5)) message = QStringLiteral("S輸入錯誤請重新輸入");
    else if (dealer == QLatin1String("0") && grade != 0) message = QStringLiteral("S系統參數設定無盤商價,盤商等級應屬0");
    if (message.isEmpty()) return;
    // The grade is reset before the message box opens. If the box takes the focus and
    // editingFinished fires again, the second check finds 0 and stays silent.
    e->setValue(0);
    showInOwner();
    msgbox(message);
}

// ---- AttentionWindow ----

AttentionWindow::AttentionWindow(CtmWindow* owner, int mode) : CtmSatellite(QStringLiteral("stdforms"), owner, mode) {
    setWindowTitle(QStringLiteral("聯絡人資料"));
    auto* outer = new QVBoxLayout(form());
    // The numbers are part of the column names, from attention2, atel2 and aemail2 up to
    // attention10, atel10 and aemail10. The main window holds the unnumbered attention, so
    // counting starts at 2.
    for (int n = 2; n <= 10; ++n) {
        auto* block = new QHBoxLayout;
        const struct {
            QString column, caption;
        } fields[] = {{QStringLiteral("attention%1").arg(n), QStringLiteral("聯 絡 人")},
                      {QStringLiteral("atel%1").arg(n), QStringLiteral("電   話")},
                      {QStringLiteral("aemail%1").arg(n), QStringLiteral("E - Mail ")}};
        for (const auto& f : fields) {
            auto* g = new fw::Getkey(form());
            g->setObjectName(f.column);
            g->setCaption(f.caption);
            g->penablephrase = true;
            g->bind(kAlias, f.column);
            block->addWidget(g);
        }
        outer->addLayout(block);
        // Separates the blocks, with no line after the last one.
        if (n < 10) {
            auto* line = new QFrame(form());
            line->setFrameShape(QFrame::HLine);
            outer->addWidget(line);
        }
    }
    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    finish(buttons);
}

// ---- creators ----

QWidget* makeCtmm(const rt::WindowArgs& args) {
    CtmWindow* owner = ownerOf(args);
    // The base class constructor uses the owner at once for its session and signals, so without
    // one no dialog is built.
    if (!owner) return nullptr;
    return hosted(new CtmmWindow(owner, args.as<fw::DialogRequest>().mode), owner);
}

QWidget* makeAttention(const rt::WindowArgs& args) {
    CtmWindow* owner = ownerOf(args);
    if (!owner) return nullptr;
    return hosted(new AttentionWindow(owner, args.as<fw::DialogRequest>().mode), owner);
}

}  // namespace zq::md
