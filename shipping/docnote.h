#pragma once
// The document register `docnote` (modal): reference documents under a
// typed number, kept in the order they were entered; and its print
// `pdocnote`, one report run per document of a number range.
#include "framework/recordwindow.h"
#include "masterdata/ctmprint.h"
#include "runtime/windows.h"

namespace zq::shipping {

class DocnoteWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    explicit DocnoteWindow(const rt::WindowArgs& args = {});

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The calendar button: the day picked becomes the document's date.
    void calendar();
};

class DocnotePrint : public md::MasterPrint {
    Q_OBJECT

public:
    explicit DocnotePrint(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    // Every document of the range in number order, each printed alone on
    // rpdocnote with its number in lcHelpno and its topic in lcTopic.
    void run(int kind, int first, int last, const QString& exportScript) override;
};

// Registers docnote and pdocnote.
void registerDocnote();

}  // namespace zq::shipping
