#pragma once
// The table button of the touch table screen: number, time in, persons and
// amount, state text and colour, a time bar against the allowed minutes, two
// warning lights and a printed-slip light. A touch runs the table screen's
// command (order, clear, reserve, change, split or restore, merge) or, in
// layout mode, selects the table.
#include <QDateTime>
#include <QLabel>
#include <QString>
#include <QWidget>

#include "platform/db/decimal.h"
#include "touch/tablescreen.h"

namespace zq::touch {

class TouchSql;

// The body, the touch area and the time bar: a rounded rectangle with a
// back colour and a border.
class Shape : public QWidget {
    Q_OBJECT

public:
    explicit Shape(QWidget* parent = nullptr);
    QColor backColor;
    bool filled = true;
    int curvature = 0;  // 0 square corners … 99 round
    QColor borderColor = Qt::black;
    int borderWidth = 0;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// Borders of the touch area.
enum class TableMark { None, Layout, Pick, Member };

// The fields of a table record that the display reads.
struct TableState {
    QString nowcond, intime;
    double inpeople = 0;
    Decimal tamount;
    double usetime = 0;
    qint64 tbcolor = 0;
    int prncond = 0;
};

// The settings of the display: 7/258-262, 7/340, 8/358-359, 8/360-361.
struct DisplaySettings {
    Decimal percent;
    bool amountWithPersons = false;
    int warn1 = 0, warn2 = 0;
    int amodec = 2;
    static DisplaySettings fromSettings(int amodec);
};

struct TableDisplay {
    Decimal shownAmount;
    QString cond, intime, persons;
    qint64 colour = 0;
    bool bar = false;        // a time bar applies
    Decimal fraction;        // of the allowed minutes
    bool light1 = false, light2 = false, printed = false;
};

// Minutes from the time in (hh:mm) to now; a time in later than now was
// yesterday's.
int elapsedMinutes(const QString& intime, const QDateTime& now);
// The display of a record (colours from the screen's state colours).
TableDisplay tableDisplay(const TableState& s, const DisplaySettings& d, const TableScreen& screen,
                          const QDateTime& now);

// Whether a table in `state` admits a command step.
enum class TableStep { Order, ClearPick, ReservePick, ChangeFirst, ChangeSecond, Split, Restore, MergeMain,
                       MergeMember, MergePayMember };
bool admits(const QString& state, TableStep step);

class TableBtn : public QWidget {
    Q_OBJECT

public:
    TableBtn(TableScreen& screen, QWidget* parent = nullptr);

    int ppkno = 0;
    int prunmode = 0;
    QString pnowtableno;
    double pusetime = 0;
    QString pbtableno;
    int ptablebind = 0;
    QString pnowcond;

    Shape* tableform() const { return m_tableform; }
    Shape* execbtn() const { return m_execbtn; }
    Shape* timebar() const { return m_timebar; }
    QLabel* tbname() const { return m_tbname; }
    QLabel* tbintime() const { return m_tbintime; }
    QLabel* tbinpno() const { return m_tbinpno; }
    QLabel* tbnowcond() const { return m_tbnowcond; }
    QLabel* notelight() const { return m_notelight; }
    QLabel* notelight2() const { return m_notelight2; }
    QLabel* prnlight() const { return m_prnlight; }
    QLabel* tbnowlock() const { return m_tbnowlock; }

    TableMark mark() const { return m_mark; }
    void setMark(TableMark m);
    // Lays the children over a new size.
    void place(double top, double left, double width, double height);

    // The Click of execbtn.
    virtual void touch();

    // Shows a display: texts and colour; with `bar` also the time bar and
    // lights (at `fraction` of the body's width).
    void display(const TableDisplay& d, bool bar);
    void setBar(const Decimal& fraction, bool light1, bool light2);

protected:
    void resizeEvent(QResizeEvent*) override;
    void layoutTouch(bool fill);
    void timerOn();
    void endCommand();
    // The mark, bar and lights of the first pick after a change of table.
    void endChangePick();
    // The first touch of a change of table: remembers this table and its
    // order, or says `noOrder` and ends the command when it has none.
    void startChange(TouchSql& sql, const QString& tableno, const QString& noOrder);
    // Forgets the table a change started from and ends the command.
    void endChange();

    TableScreen& m_screen;
    Shape* m_tableform;
    QLabel *m_tbname, *m_tbintime, *m_tbinpno, *m_tbnowcond;
    Shape* m_execbtn;
    QLabel* m_notelight;
    Shape* m_timebar;
    QLabel *m_prnlight, *m_notelight2, *m_tbnowlock;

private:
    void run(TouchSql& sql);
    void order(TouchSql& sql);
    void pick(TouchSql& sql, bool clear);
    void change(TouchSql& sql);
    void splitOrRestore(TouchSql& sql);
    void merge(TouchSql& sql, bool forPay);
    void redraw(TouchSql& sql);
    void release(TouchSql& sql);
    void secondScreen(TouchSql& sql);
    void restore(TouchSql& sql);
    void split(TouchSql& sql);
    // Draws a button anew at a place: number caption, font, compact look.
    void drawAnew(const QString& caption, const QString& font, int curvature, double top, double left, double width,
                  double height, bool compact);

    TableMark m_mark = TableMark::None;
};

}  // namespace zq::touch
