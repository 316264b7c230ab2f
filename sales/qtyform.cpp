/*
 * Builds two small dialogs. LineDetail edits the six colour groups of one document line through
 * fields bound directly to the line cursor, so its answer carries at most the quantity total and
 * not the edits. Reindqi asks for a sort order and answers it as a short code.
 */
#include "sales/qtyform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "runtime/pictures.h"
#include "runtime/state.h"
#include "sales/dialogparts.h"

namespace zq::sales {

LineDetail::LineDetail(const LineDetailMember& member, const rt::WindowArgs& args)
    : StdForms(member.script), m_member(member) {
    setWindowTitle(QStringLiteral("貨品明細資料"));
    rt::fillNumberPictures();
    const auto request = args.as<fw::DialogRequest>();
    // Sharing comes before the fields are bound, since member.lines names a cursor that binding
    // and the OK button look for in the session.
    if (request.owner) shareSession(request.owner);

    struct Column {
        const char* field;
        const char* caption;
    };
    // Colour and item number are present in each variant; the member's flags add the others, and
    // the order of appending is the order on screen.
    QList<Column> columns{{"gcolor", "COLOR"}};
    if (member.quantities) columns << Column{"gqty", "QUANTITY"};
    if (member.notes) columns << Column{"gnote", "NOTE"};
    columns << Column{"ctmgno", "CTM ITEM NO"};
    if (member.cartons) columns << Column{"ctnno", "CTN NO"};

    auto* l = new QVBoxLayout(form());
    auto* grid = new QGridLayout;
    // Shifted by one, as grid column 0 holds the row numbers 1 to 6.
    for (int c = 0; c < columns.size(); ++c) grid->addWidget(new QLabel(s(columns[c].caption), form()), 0, c + 1);
    for (int n = 1; n <= 6; ++n) {
        grid->addWidget(new QLabel(QString::number(n), form()), n, 0);
        for (int c = 0; c < columns.size(); ++c) {
            // "gqty" in row 3 gives gqty3, which is both the bound column and the object name
            // field() searches for.
            const QString column = s(columns[c].field) + QString::number(n);
            auto* f = new fw::Getkey(form());
            f->setObjectName(column);
            f->label1()->hide();  // the column's heading captions it
            if (QLatin1String(columns[c].field) == QLatin1String("gqty")) f->text1()->setPicture(rt::state().cQtypic);
            f->bind(member.lines, column);
            grid->addWidget(f, n, c + 1);
        }
    }
    l->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = pictureButton(form(), "command1", "zqsure.bmp");
    buttons->addWidget(m_ok);
    l->addLayout(buttons);

    answerCancelled(QString());
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_member.quantities) {
            Decimal total;
            // Without a cursor or a current row the total stays zero and is still answered as a
            // pick.
            if (db::Cursor* c = session().cursor(m_member.lines); c && c->hasRow())
                for (int n = 1; n <= 6; ++n) total += c->number(s("gqty") + QString::number(n));
            answerPicked(total.toString());
        } else {
            // Variants without quantities answer an empty text, the same as a cancel.
            answerPicked(QString());
        }
        release();
    });
    initialize(args);
    setPcondflag(request.mode);
    refresh();
}

// Null when this variant does not show the column, for example gnote1 without notes.
fw::Getkey* LineDetail::field(const QString& column) const { return form()->findChild<fw::Getkey*>(column); }

rt::WindowCreator lineDetailCreator(LineDetailMember member) {
    // The member is captured by copy, so the creator can be kept and called long after the
    // argument is gone.
    return [member](const rt::WindowArgs& args) -> QWidget* { return fw::asModal(new LineDetail(member, args)); };
}

// ---- reindqi ----

Reindqi::Reindqi(const rt::WindowArgs& args) : StdForms(QStringLiteral("stdforms"), false) {
    setWindowTitle(QStringLiteral("報價單明細排序方式"));
    auto* l = new QVBoxLayout(form());
    l->addWidget(new QLabel(QStringLiteral("報價明細排列方式"), form()));
    auto* options = new fw::Opkey(form());
    options->setObjectName(s("opkey1"));
    options->setOptions({s("NO "), s("ITEM NO")});
    options->setValue(1);
    l->addWidget(options);
    connect(okQuitRow(this, l, QString()).ok, &QPushButton::clicked, this, [this, options] {
        // A value other than 2 counts as 1, so the answer is "Y1" for NO or "Y2" for ITEM NO;
        // quitting answers an empty text.
        answerPicked(QStringLiteral("Y") + QString::number(options->value() == 2 ? 2 : 1));
        release();
    });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

}  // namespace zq::sales
