#pragma once
// The operating help kept in the help table tr.helpzq: the help window
// `helpzq` of the menu bar "系統操作說明" and the help bar, and the print of
// a range of entries `phelpzq`, one report per entry through `rphelpzq`.
#include "masterdata/ctmprint.h"

class QListWidget;
class QTextBrowser;

namespace zq::admin {

// The help window: the entries in number order and the text of the chosen
// one. Opened with a topic (the help bar's), it shows the first entry of
// that number or topic.
class HelpWindow : public fw::StdForms {
    Q_OBJECT
public:
    explicit HelpWindow(const rt::WindowArgs& args = {});
    QListWidget* entries() const { return m_entries; }
    QTextBrowser* text() const { return m_text; }
    // Shows the entry of that number or topic; false when there is none.
    bool showEntry(const QString& topic);

private:
    void showRow(int row);
    QListWidget* m_entries;
    QTextBrowser* m_text;
    QStringList m_numbers;
};

class HelpPrint : public md::PrintWindow {
    Q_OBJECT
public:
    explicit HelpPrint(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::PchoiceW* range() const { return m_range; }
    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::PchoiceW* m_range;
};

}  // namespace zq::admin
