#pragma once
// The prints of customer relations: one message `psvevent` (layout
// rpsvevent), the period list of messages `pdaymsg` (rpdaymsg) and the
// period list of to-do items `pdwkmsg` (rpdwkmsg).
#include "masterdata/ctmprint.h"

namespace zq::fw {
class Fgetkey;
class Getkey;
class Opkey;
}

namespace zq::relations {

// The print of one message, the number handed over first in the arguments.
class SveventPrint : public md::PrintWindow {
    Q_OBJECT

public:
    explicit SveventPrint(const rt::WindowArgs& args);
    static printing::PrintInputs inputs();
    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::Getkey* m_number;
};

// A period list: the date range, the window's own choosers, the rows of the
// range that they keep in date order on the layout; a message when none.
class PeriodPrint : public md::PrintWindow {
    Q_OBJECT

public:
    fw::Getkey* from() const { return m_from; }
    fw::Getkey* to() const { return m_to; }

protected:
    PeriodPrint(const QString& name, const QString& caption, const QString& rangeCaption);
    QBoxLayout* body() const { return m_body; }
    // Prints the rows of CR table `table` dated in the range that meet
    // `where`, ordered by date then number.
    void printPeriod(const QString& table, fw::Condition where, int kind, const QString& layout, int first,
                     int last, const QString& exportScript, const QString& emptyMessage);

private:
    fw::Getkey* m_from;
    fw::Getkey* m_to;
    QBoxLayout* m_body;
};

class DayMsgPrint : public PeriodPrint {
    Q_OBJECT

public:
    explicit DayMsgPrint(const rt::WindowArgs& args);
    static printing::PrintInputs inputs();
    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::Getkey* m_ctmno;
    fw::Getkey* m_ctmname;
    fw::Getkey* m_salesno;
    fw::Getkey* m_salesname;
    fw::Opkey* m_state;
};

class DayWkmsgPrint : public PeriodPrint {
    Q_OBJECT

public:
    explicit DayWkmsgPrint(const rt::WindowArgs& args);
    static printing::PrintInputs inputs();
    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::Fgetkey* m_salesno;
    fw::Getkey* m_salesname;
    fw::Getkey* m_subject;
};

void registerPrints();

}  // namespace zq::relations
