#pragma once
// A small server on 127.0.0.1 for the mail and text-message tests: a
// QTcpServer in a thread of its own, so that the program's blocking client
// in the test's thread can talk to it. Each connection is handed to the
// conversation `talk`, which runs in the server's thread and may block on
// its socket.
#include <QByteArray>
#include <QList>
#include <QTcpSocket>
#include <QThread>

#include <functional>
#include <mutex>

namespace zq::test {

class StubServer {
public:
    using Talk = std::function<void(QTcpSocket& socket)>;
    explicit StubServer(Talk talk);
    ~StubServer();
    int port() const { return m_port; }

    // Reads one line (without CR LF) from `s`; false when the peer stops.
    static bool readLine(QTcpSocket& s, QByteArray* line);
    static void say(QTcpSocket& s, const QByteArray& text);

private:
    QThread m_thread;
    int m_port = 0;
};

// An SMTP service that takes any login, refuses the recipients it is told
// to, and keeps every message it queued.
class SmtpStub {
public:
    struct Message {
        QList<QByteArray> recipients;
        QByteArray data;
    };
    explicit SmtpStub(QList<QByteArray> refused = {});
    int port() const { return m_server.port(); }
    QList<Message> messages();
    QByteArray password();  // the last one a client logged in with

private:
    void talk(QTcpSocket& s);
    QList<QByteArray> m_refused;
    std::mutex m_mutex;
    QList<Message> m_messages;
    QByteArray m_password;
    StubServer m_server;
};

}  // namespace zq::test
