#pragma once
// The message box of the system. Every message and question goes through
// msgbox(): the first character of the text picks the kind, the rest
// (blanks at both ends removed) is shown.
//
//   S information, OK                       answers 1
//   W warning, OK                           answers 1
//   X warning, OK / Cancel                  answers 1, 2
//   Y question, Yes / No                    answers 6, 7
//   Z question, Yes / No / Cancel           answers 6, 7, 2
//   R question, Retry / Cancel              answers 4, 2
//   I question, Abort / Retry / Ignore      answers 3, 4, 5
//   D wait window that waits for a key or click, answers 0
//   C wait window that does not wait, answers 0
//   anything else shows nothing and answers 0
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <initializer_list>

class QLabel;

namespace zq {

// Answer codes.
enum MsgboxAnswer { IdNone = 0, IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

// The answer of the last msgbox() call.
extern int nchoice;

// Once a box is answered (by the user or an answerer) the focus is back in
// the widget that had it when the message came, its sub-window of the main
// window and its top-level window active again.
int msgbox(const QString& text);

// The record tool bar's delete question: as a Y text, titled as an S box,
// with No the default button, so that Enter deletes nothing.
int askDelete(const QString& text);

// A plain exclamation box titled as an S box, OK; recorded with the kind '!'.
int exclamationBox(const QString& text);

// The framework fields' own refusals: the stop box of a W text, titled as
// an S box, OK; recorded with the kind 'W'.
int fieldStopBox(const QString& text);

// The wait window of the last D or C text, or nullptr when none is shown.
QLabel* waitWindow();
void clearWaitWindow();

// Plays a wave file without waiting for it.
void bellbox(const QString& file);

// One message as msgbox() received it.
struct MsgboxRecord {
    QChar kind;          // upper-case kind letter
    QString title;       // empty for D and C
    QString text;        // shown text
    QList<int> buttons;  // answer codes of the buttons, in order; empty for D and C
    int answer = 0;
};

// While an answerer is installed, msgbox() shows no dialog: it records each
// message and answers from the queue (the first button when the queue is
// empty or the queued answer is not one of the box's buttons). D and C texts
// are recorded, show their wait window and never wait. Answerers nest; the
// newest one answers.
class MsgboxAnswerer {
public:
    MsgboxAnswerer();
    explicit MsgboxAnswerer(std::initializer_list<int> answers);
    ~MsgboxAnswerer();
    MsgboxAnswerer(const MsgboxAnswerer&) = delete;
    MsgboxAnswerer& operator=(const MsgboxAnswerer&) = delete;

    void queue(int answer);
    void queue(std::initializer_list<int> answers);
    int pending() const { return int(answers_.size()); }

    // Run with each message once it is answered (a test acting while a question is up).
    std::function<void(const MsgboxRecord&)> onAnswer;

    const QList<MsgboxRecord>& messages() const { return messages_; }
    int count() const { return int(messages_.size()); }
    const MsgboxRecord& last() const { return messages_.back(); }
    // The shown texts, in order.
    QStringList texts() const;
    void clear() { messages_.clear(); }

    // Used by msgbox(): the installed answerer, or nullptr.
    static MsgboxAnswerer* current();
    int answer(MsgboxRecord record);

private:
    MsgboxAnswerer* previous_;
    std::deque<int> answers_;
    QList<MsgboxRecord> messages_;
};

}  // namespace zq
