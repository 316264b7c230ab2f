/*
 * Asks for a tax rate in a modal dialog and registers that dialog under five window names, each
 * with its own TaxRateMember. The constructor builds the box, binds it when a header column is
 * named and notes the opening rate before the user can type. OK and cancel differ in the answer
 * they leave and in whether the opening rate is written back; both end in release.
 */
#include "shipments/taxdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "platform/db/cursor.h"
#include "shipments/dialogparts.h"

namespace zq::shipments {

// Rate 5 gives "Y    5.00": nine characters, the mark and then the padded number.
QString taxRateAnswer(const Decimal& rate) { return QStringLiteral("Y") + fixed(rate, 8, 2); }

TaxRateDialog::TaxRateDialog(const TaxRateMember& member, const rt::WindowArgs& args)
    : StdForms(QStringLiteral("stdforms"), false) {
    setWindowTitle(QStringLiteral("請輸入稅率"));
    pxytype = 5;
    joinCaller(this);
    auto* l = new QVBoxLayout(form());
    auto* row = new QHBoxLayout;
    m_rate = numberField(form(), "getkey1", QStringLiteral("稅率"), QStringLiteral("N(10,4)"), QStringLiteral("99999.99"));
    m_rate->setValue(QVariant::fromValue(Decimal(5)));
    row->addWidget(m_rate);
    row->addWidget(new QLabel(QStringLiteral("％"), form()));
    l->addLayout(row);
    auto* buttons = new QHBoxLayout;
    addOkQuit(form(), buttons, m_ok, m_cancel);
    l->addLayout(buttons);

    QString field = member.field;
    int mode = fw::ModeEdit;
    if (member.boundByArgument) {
        const auto request = args.as<TaxRateRequest>();
        field = request.field.trimmed();
        mode = request.mode;
    }
    QString alias, column;
    // "outp_v.taxrate" splits into the alias outp_v and the column taxrate. With no dot, or a
    // leading one, both stay empty and the box keeps its unbound 5.00.
    if (const qsizetype dot = field.indexOf(u'.'); dot > 0) {
        alias = field.left(dot);
        column = field.mid(dot + 1);
        m_rate->bind(alias, column);
    }
    // A member that answers gives the rate back on cancel: the header keeps
    // the rate its tax was computed with.
    QVariant opened;
    // Left invalid for a member that does not answer, an unbound box or a header without a row;
    // cancel takes an invalid value to mean there is nothing to restore.
    if (const db::Cursor* c = member.answers && !alias.isEmpty() ? session().cursor(alias) : nullptr; c && c->hasRow())
        opened = c->value(column);

    answerCancelled(member.answers ? QStringLiteral(" ") : QString());
    connect(m_ok, &QPushButton::clicked, this, [this, member] {
        if (member.answers) answerPicked(taxRateAnswer(decimalOf(m_rate->value())));
        release();
    });
    // The header is looked up again by alias, not held by pointer, because its cursor may have
    // been closed since the dialog opened.
    connect(m_cancel, &QPushButton::clicked, this, [this, alias, column, opened] {
        if (db::Cursor* c = opened.isValid() ? session().cursor(alias) : nullptr; c && c->hasRow())
            c->setValue(column, opened);
        release();
    });
    initialize(args);
    setPcondflag(mode);
    refresh();
}

void registerTaxRateDialogs() {
    const auto reg = [](const char* name, TaxRateMember m) {
        // The member is captured by value, since the creator runs long after this registration
        // call has returned.
        rt::registerWindow(QString::fromLatin1(name), [m](const rt::WindowArgs& a) -> QWidget* {
            return fw::asModal(new TaxRateDialog(m, a));
        });
    };
    reg("getitax", {.field = {}, .boundByArgument = true, .answers = true});
    reg("getibtax", {.field = {}, .boundByArgument = true, .answers = true});
    reg("getobtax", {.field = {}, .boundByArgument = false, .answers = true});
    reg("getobtaxrate", {.field = QStringLiteral("outpback_v.taxrate"), .boundByArgument = false, .answers = false});
    reg("getotax1", {.field = QStringLiteral("outp_v.taxrate"), .boundByArgument = false, .answers = false});
}

}  // namespace zq::shipments
