#pragma once
// The line-detail dialogs "貨品明細資料" `qqtyform` (quotation lines),
// `sqtyform` (order lines) and `iqtyform` (invoice lines, registered by the
// shipping folder): the six colour groups of the opener's current
// line, each field bound to that line of the opener's line view, so the
// document's save or undo covers what is typed here. Opened with the
// opener's mode (input only in modes 1 and 3) and the opening window; OK
// closes. The order member answers the sum of the colour quantities.
#include <QString>

#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::fw {
class Getkey;
class Scmdbtn;
}  // namespace zq::fw

namespace zq::sales {

// A member of the family: the line view it edits, whether its groups carry
// a quantity, a note and a carton number, and its screen script.
struct LineDetailMember {
    QString lines;
    bool quantities = false;
    bool notes = true;
    bool cartons = false;
    QString script = QStringLiteral("stdforms");
};

class LineDetail : public fw::StdForms {
    Q_OBJECT

public:
    LineDetail(const LineDetailMember& member, const rt::WindowArgs& args);

    // The field of a line column (gcolor1 … ctmgno6), nullptr when none.
    fw::Getkey* field(const QString& column) const;
    fw::Scmdbtn* okButton() const { return m_ok; }

private:
    LineDetailMember m_member;
    fw::Scmdbtn* m_ok;
};

rt::WindowCreator lineDetailCreator(LineDetailMember member);

// The sort choice `reindqi` "報價單明細排序方式": OK answers "Y1" (by number)
// or "Y2" (by goods), Cancel an empty text.
class Reindqi : public fw::StdForms {
    Q_OBJECT

public:
    explicit Reindqi(const rt::WindowArgs& args);
};

}  // namespace zq::sales
