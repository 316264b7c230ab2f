#include "shipments/taxdlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "platform/db/cursor.h"
#include "shipments/dialogparts.h"

namespace zq::shipments {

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
    m_ok = pictureButton(form(), "command1", "zqsure.bmp");
    m_cancel = pictureButton(form(), "command2", "zqquit.bmp");
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    l->addLayout(buttons);

    QString field = member.field;
    int mode = fw::ModeEdit;
    if (member.boundByArgument) {
        field = args.extra.value(0).toString().trimmed();
        if (args.extra.size() > 1) mode = args.extra.value(1).toInt();
    }
    if (const qsizetype dot = field.indexOf(u'.'); dot > 0) m_rate->bind(field.left(dot), field.mid(dot + 1));
    // The rate as the dialog found it, for a cancel that takes typing back.
    db::Cursor* bound = m_rate->text1()->isBound() ? session().cursor(m_rate->text1()->boundAlias()) : nullptr;
    const QVariant opened = bound && bound->hasRow() ? bound->value(m_rate->text1()->boundColumn()) : QVariant();

    answerCancelled(member.answers ? QStringLiteral(" ") : QString());
    connect(m_ok, &QPushButton::clicked, this, [this, member] {
        if (member.answers) answerPicked(taxRateAnswer(decimalOf(m_rate->value())));
        release();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this, member, opened] {
        if (member.restoreOnCancel && opened.isValid())
            if (db::Cursor* c = session().cursor(m_rate->text1()->boundAlias()); c && c->hasRow())
                c->setValue(m_rate->text1()->boundColumn(), opened);
        release();
    });
    initialize(args);
    setPcondflag(mode);
    refresh();
}

void registerTaxRateDialogs() {
    const auto reg = [](const char* name, TaxRateMember m) {
        rt::registerWindow(QString::fromLatin1(name), [m](const rt::WindowArgs& a) -> QWidget* {
            return fw::asModal(new TaxRateDialog(m, a));
        });
    };
    reg("getitax", {.field = {}, .boundByArgument = true, .answers = true, .restoreOnCancel = true});
    reg("getibtax", {.field = {}, .boundByArgument = true, .answers = true, .restoreOnCancel = true});
    reg("getobtax", {.field = {}, .boundByArgument = false, .answers = true});
    reg("getobtaxrate", {.field = QStringLiteral("outpback_v.taxrate"), .boundByArgument = false, .answers = false});
    reg("getotax1", {.field = QStringLiteral("outp_v.taxrate"), .boundByArgument = false, .answers = false});
}

}  // namespace zq::shipments
