// What a called window answers its caller: what it said through the window
// base, or else its pkeyvalue as it stood; nothing opened for a name without
// a window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>
#include <optional>
#include <stdexcept>

#include "framework/lookups.h"
#include "platform/db/decimal.h"
#include "runtime/msgbox.h"
#include "runtime/windows.h"

namespace zq::test {
namespace {

using fw::StdForms;
using fw::WindowAnswer;

// A window that acts as soon as it shows and then closes itself.
class Answering : public StdForms {
public:
    explicit Answering(std::function<void(StdForms*)> act) : StdForms(QStringLiteral("answering"), false), m_act(act) {}

protected:
    void showEvent(QShowEvent* e) override {
        StdForms::showEvent(e);
        QTimer::singleShot(0, this, [this] {
            if (m_act) m_act(this);
            release();
        });
    }

private:
    std::function<void(StdForms*)> m_act;
};

class CallWindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        rt::unregisterWindow(QStringLiteral("answering"));
        rt::unregisterWindow(QStringLiteral("broken"));
    }
    // Calls a window that runs `setUp` when it is made and `act` when it shows.
    WindowAnswer call(std::function<void(StdForms*)> setUp, std::function<void(StdForms*)> act) {
        rt::registerWindow(QStringLiteral("answering"), [setUp, act](const rt::WindowArgs&) -> QWidget* {
            auto* w = new Answering(act);
            if (setUp) setUp(w);
            return fw::asModal(w);
        });
        return fw::callWindow(QStringLiteral("answering"), {});
    }
};

TEST_F(CallWindowTest, TheAnswerIsWhatTheWindowSaidOrElseItsPkeyvalue) {
    using Act = std::function<void(StdForms*)>;
    const struct {
        const char* what;
        Act act;
        WindowAnswer::Kind kind;
        const char* value;
    } cases[] = {
        {"picked", [](StdForms* w) { w->answerPicked(QStringLiteral("C001  ")); }, WindowAnswer::Picked, "C001  "},
        {"picked a blank code", [](StdForms* w) { w->answerPicked(QStringLiteral("  ")); }, WindowAnswer::Picked, "  "},
        {"cancelled", [](StdForms* w) { w->answerCancelled(); }, WindowAnswer::Cancelled, "NOSHOW"},
        {"cancelled with a text of its own", [](StdForms* w) { w->answerCancelled(QString()); }, WindowAnswer::Cancelled,
         ""},
        {"picked, then cancelled: the last word counts",
         [](StdForms* w) {
             w->answerPicked(QStringLiteral("C001"));
             w->answerCancelled();
         },
         WindowAnswer::Cancelled, "NOSHOW"},
        {"cancelled, then picked NOSHOW as a value",
         [](StdForms* w) {
             w->answerCancelled();
             w->answerPicked(QStringLiteral("NOSHOW"));
         },
         WindowAnswer::Picked, "NOSHOW"},
        {"said nothing: its pkeyvalue", [](StdForms* w) { w->pkeyvalue = QStringLiteral("S002"); }, WindowAnswer::Picked,
         "S002"},
        {"said nothing: NOSHOW is a cancel", [](StdForms* w) { w->pkeyvalue = QStringLiteral("NOSHOW    "); },
         WindowAnswer::Cancelled, "NOSHOW    "},
        {"said nothing at all", nullptr, WindowAnswer::Picked, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString pkeyvalue;
        const WindowAnswer a = call(nullptr, [&](StdForms* w) {
            if (c.act) c.act(w);
            pkeyvalue = w->pkeyvalue;
        });
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.value, QString::fromLatin1(c.value));
        EXPECT_EQ(pkeyvalue, QString::fromLatin1(c.value));  // screen scripts and stored data see the same text
    }
}

// A window reads its request as the struct it declares: the caller's, or
// its defaults when it was opened without one; one of another type is a
// programming error. A pick answers typed: what was picked, nothing for a
// cancel, the text for a window that picks a text.
TEST_F(CallWindowTest, ARequestAndAPickAreTyped) {
    struct Request {
        QString code = {};
        int mode = 2;
    };
    struct Other {};
    rt::WindowArgs args;
    EXPECT_EQ(args.as<Request>().mode, 2);
    args.request = Request{QStringLiteral("C001"), 3};
    EXPECT_EQ(args.as<Request>().code, "C001");
    EXPECT_EQ(args.as<Request>().mode, 3);
    EXPECT_THROW(args.as<Other>(), std::logic_error);

    const Decimal price = Decimal::fromString(u"12.5");
    std::optional<Request> seen;
    rt::registerWindow(QStringLiteral("answering"), [&seen, price](const rt::WindowArgs& a) -> QWidget* {
        seen = a.as<Request>();
        return fw::asModal(new Answering([price](StdForms* w) { w->answerPicked(price.toString(), price); }));
    });
    EXPECT_EQ(fw::pick<Decimal>(QStringLiteral("answering"), Request{QStringLiteral("G1")}), price);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->code, "G1");
    EXPECT_EQ(seen->mode, 2);
    EXPECT_THROW(fw::pick<int>(QStringLiteral("answering"), {}), std::logic_error);

    EXPECT_EQ(call(nullptr, [](StdForms* w) { w->answerPicked(QStringLiteral("C001")); }).as<QString>(), "C001");
    EXPECT_FALSE(call(nullptr, [](StdForms* w) { w->answerCancelled(); }).as<QString>());
}

TEST_F(CallWindowTest, NothingOpenedIsNotOpenedAndANameWithoutAWindowSaysSo) {
    MsgboxAnswerer answers;
    const WindowAnswer none = fw::callWindow(QStringLiteral("nosuchwindow"), {});
    EXPECT_EQ(none.kind, WindowAnswer::NotOpened);
    EXPECT_FALSE(none.opened() || none.picked() || none.cancelled());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("此功能尚未提供 (nosuchwindow)")});

    // A window that cannot be made opens nothing, without the message.
    answers.clear();
    rt::registerWindow(QStringLiteral("broken"), [](const rt::WindowArgs&) -> QWidget* { return nullptr; });
    EXPECT_EQ(fw::callWindow(QStringLiteral("broken"), {}).kind, WindowAnswer::NotOpened);
    EXPECT_EQ(answers.count(), 0);

    // A window handed a request of another kind opens nothing and says so.
    rt::registerWindow(QStringLiteral("wanting"), [](const rt::WindowArgs& a) -> QWidget* {
        return fw::asModal(new Answering([mode = a.as<fw::DialogRequest>().mode](StdForms* w) { w->answerPicked(QString::number(mode)); }));
    });
    EXPECT_EQ(rt::openWindow(QStringLiteral("wanting"), 0, 0, rt::OpenAt{QStringLiteral("C1")}), nullptr);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("無法開啟視窗 (wanting)")});
    rt::unregisterWindow(QStringLiteral("wanting"));
}

}  // namespace
}  // namespace zq::test
