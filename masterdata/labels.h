#pragma once
// Label prints: the customer mailing labels `plabelc` and the goods labels
// `plabelg`, with their copies lists `plabbroc` and `plabbrog`. Both build a
// work table of one row per customer or goods item, let the user set in the
// copies list how many labels each row gets, then print one row per label
// (or, for the small goods labels, one row per sheet of 24).
#include <QPushButton>
#include <QStringList>

#include "framework/stdforms.h"
#include "framework/xbrowse.h"
#include "masterdata/ctmprint.h"
#include "runtime/windows.h"

namespace zq::fw {
class Opkey;
}

namespace zq::md {

// Field clauses of the customer label table and of the goods label work table.
const QStringList& customerLabelFields();
const QStringList& goodsLabelFields();
// The sheet table of the small goods labels: goodno<k> C(20), goodname<k>
// C(40), credit<k> N(10) for k = 1 … perSheet.
QStringList sheetFields(int perSheet = 24);
inline constexpr int kLabelsPerSheet = 24;

// Removes the rows of `c` whose `keyField` is blank.
void dropBlankCodes(db::Cursor& c, const QString& keyField);
// Appends to `to`, for every row of `from` in its order, as many copies of
// the row as its `countField` says (the copies' count stays 0; a count below
// 1 gives none). Answers the labels appended.
int expandCopies(db::Cursor& from, db::Cursor& to, const QString& countField = QStringLiteral("credit"));
// The same labels placed on sheets: position k of a sheet row takes a
// label's code in `codeField` + k; a new sheet row starts after every
// `perSheet` labels, carrying on across the rows of `from`. Answers the
// labels placed.
int buildSheets(db::Cursor& from, db::Cursor& sheets, const QString& codeField = QStringLiteral("goodno"),
                int perSheet = kLabelsPerSheet);

// The copies list over the work table its caller names in cTfile: an
// editable grid, OK (keeps the edits, answers "1") and quit (cancels with
// "2", the edits thrown away).
class LabelCopies : public fw::StdForms {
    Q_OBJECT

public:
    LabelCopies(const QString& name, const QString& caption, const QList<fw::GridColumn>& columns,
                const rt::WindowArgs& args = {});

    fw::Xbrowse* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* quitButton() const { return m_quit; }
    // The work table in this window (nullptr when the caller selected none).
    db::Cursor* work();

    void accept();
    void quit();

protected:
    // Closed without OK (Escape): as quit.
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_answered = false;
    fw::Xbrowse* m_grid;
    QPushButton* m_ok;
    QPushButton* m_quit;
    QString m_alias;
};
QWidget* makePlabbroc(const rt::WindowArgs& args);
QWidget* makePlabbrog(const rt::WindowArgs& args);

// What the two label windows share: the code range, the paper choice with
// its notes, the print panel.
class LabelPrint : public MasterPrint {
    Q_OBJECT

public:
    fw::Opkey* paper() const { return m_paper; }

protected:
    struct Paper {
        QString caption, note;
    };
    LabelPrint(const QString& name, const QString& caption, const QString& rangeCaption, const QString& table,
               const QString& tag, const QString& key, const QString& pick, const QList<Paper>& papers);
    // Opens the copies list over `work`; true when the user chose OK, with
    // `work` holding the list's rows in the list's order.
    bool askCopies(const QString& list, db::Cursor& work);

private:
    fw::Opkey* m_paper;
};

// The customer mailing labels `plabelc`.
class Plabelc : public LabelPrint {
    Q_OBJECT

public:
    explicit Plabelc(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    void run(int kind, int first, int last, const QString& exportScript) override;
    // Layout of paper 1, 2 or 3.
    static QString layoutOf(int paper);
};

// The goods labels `plabelg`.
class Plabelg : public LabelPrint {
    Q_OBJECT

public:
    explicit Plabelg(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::Opkey* content() const { return m_content; }
    void run(int kind, int first, int last, const QString& exportScript) override;
    // Layout of paper 1 … 4.
    static QString layoutOf(int paper);

private:
    void followPaper();

    fw::Opkey* m_content;
    QWidget* m_contentBox;
};

}  // namespace zq::md
