#pragma once
// The maintenance window `autondx` over the panel gendbc: maintenance of
// the five databases (pack, reindex and the engine's check; "ZAP" empties
// them after a question and a safety copy; "@" runs one command line in the
// sandboxed script host with the maintenance calls, for administrators,
// each written to the change log), the structure update from a checked copy
// ("BAK\": the safety copy just taken, "SMP\": the samples, "NEW": nothing,
// else a typed folder) and the load of the samples. Every rebuild first
// takes a safety copy into a new dated folder.
#include "framework/stdforms.h"
#include "runtime/windows.h"

class QPushButton;

namespace zq::script {
class ScriptHost;
}
namespace zq::fw {
class Gendbc;
}

namespace zq::admin {

// The answer of the window after a completed structure update.
inline constexpr const char* kUpdated = "UPDATED";


// The maintenance calls a typed command reaches: ufixdbf(file),
// ufixfpt(file), fixtable(file[, copy, display]) on files inside the
// host's allowed folders and the program folder, never through a link (a
// file refused as none of the repair's kind fails the command with a
// message), and checkdatabases().
void addMaintenanceCalls(script::ScriptHost& host);

class AutondxWindow : public fw::StdForms {
    Q_OBJECT
public:
    explicit AutondxWindow(const rt::WindowArgs& args = {});
    fw::Gendbc* panel() const { return m_panel; }
    QPushButton* sampleButton() const { return m_sample; }
    // Stops a structure update under way; nothing of it stays. Enabled
    // only while one runs.
    QPushButton* cancelButton() const { return m_cancel; }
    void type(const QString& text);

    void maintain();    // "執行維護"
    void update();      // "結構更新"
    void loadSample();  // "載入範例"

private:
    QString text() const;
    bool progress(int done, int count);
    // The buttons while long work runs: only the cancel button (`cancellable`).
    void running(bool on, bool cancellable);
    fw::Gendbc* m_panel;
    QPushButton* m_sample;
    QPushButton* m_cancel;
    bool m_cancelled = false;
    bool m_cancellable = false;
};

// The start-up's structure update: the window opened without a position
// for an administrator; true when a structure update was completed.
bool startupStructureUpdate();
// Makes it the start-up's structure update.
void installStartupHooks();

}  // namespace zq::admin
