#pragma once
// The master-data print windows over a code range, and the customer prints:
// the customer list `pctm` (short or full) and the customer card `pctmcart`.
#include <QBoxLayout>

#include "masterdata/rangequery.h"
#include "printing/printwindow.h"

namespace zq::fw {
class Opkey;
}

namespace zq::md {

// The print-window base, which lives with the print entry.
using PrintWindow = printing::PrintWindow;

// A print window over one code range of a master table, the range first,
// the window's own options below it.
class MasterPrint : public PrintWindow {
    Q_OBJECT

public:
    fw::PchoiceW* range() const { return m_range; }

protected:
    MasterPrint(const QString& name, const QString& caption, const QString& rangeCaption, const QString& table,
                const QString& tag, const QString& key, const QString& pick);
    // The lookups of the range fields open at these character cells.
    void placeLookups(int beginRow, int beginCol, int endRow, int endCol);
    QBoxLayout* body() const { return m_body; }
    void finish(const rt::WindowArgs& args) { PrintWindow::finish(m_body, args); }
    // The range as typed, each end cut to `width` bytes.
    RangeQuery rangeQuery(const QString& table, const QString& key, int width) const;

private:
    fw::PchoiceW* m_range;
    QBoxLayout* m_body;
};

// The customer list `pctm`.
class CtmList : public MasterPrint {
    Q_OBJECT

public:
    explicit CtmList(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::Opkey* format() const { return m_format; }
    fw::Getkey* area() const { return m_area; }
    fw::Getkey* salesman() const { return m_sales; }
    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::Opkey* m_format;
    fw::Getkey* m_area;
    fw::Getkey* m_sales;
};

// The customer card `pctmcart`.
class CtmCard : public MasterPrint {
    Q_OBJECT

public:
    explicit CtmCard(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    void run(int kind, int first, int last, const QString& exportScript) override;
};

}  // namespace zq::md
