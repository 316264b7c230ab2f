/*
 * Serves scripted TCP conversations to a blocking client and builds a small SMTP conversation on
 * them. The constructor waits until the server thread has tried to listen, so the port is known on
 * return, and is 0 if listening failed. Connections are handled one after another, because the
 * talk runs to its end inside the newConnection handler. The SMTP talk stores messages and the
 * password in the server's thread, and the accessors copy them out under the same mutex.
 */
#include "stubserver.h"

#include <QTcpServer>

#include <future>

namespace zq::test {

StubServer::StubServer(Talk talk) {
    std::promise<int> listening;
    std::future<int> port = listening.get_future();
    auto* server = new QTcpServer;
    server->moveToThread(&m_thread);
    // Capturing the local promise by reference holds because the constructor blocks in port.get()
    // until this handler has called set_value. With server as the context object, the handler runs
    // in m_thread, where the server was moved before the start.
    QObject::connect(&m_thread, &QThread::started, server, [server, talk, &listening] {
        QObject::connect(server, &QTcpServer::newConnection, server, [server, talk] {
            while (QTcpSocket* s = server->nextPendingConnection()) {
                talk(*s);
                s->disconnectFromHost();
                if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(2000);
                delete s;
            }
        });
        listening.set_value(server->listen(QHostAddress::LocalHost, 0) ? server->serverPort() : 0);
    });
    QObject::connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
    m_thread.start();
    m_port = port.get();
}

StubServer::~StubServer() {
    m_thread.quit();
    m_thread.wait();
}

bool StubServer::readLine(QTcpSocket& s, QByteArray* line) {
    while (!s.canReadLine())
        if (!s.waitForReadyRead(5000)) return false;
    *line = s.readLine();
    while (line->endsWith('\n') || line->endsWith('\r')) line->chop(1);
    return true;
}

void StubServer::say(QTcpSocket& s, const QByteArray& text) {
    s.write(text);
    s.waitForBytesWritten(2000);
}

// m_server is declared last, so the mutex and lists exist before its thread can call talk, and
// that thread is joined before they are destroyed.
SmtpStub::SmtpStub(QList<QByteArray> refused)
    : m_refused(std::move(refused)), m_server([this](QTcpSocket& s) { talk(s); }) {}

QList<SmtpStub::Message> SmtpStub::messages() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

QByteArray SmtpStub::password() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_password;
}

void SmtpStub::talk(QTcpSocket& s) {
    StubServer::say(s, "220 stub ESMTP\r\n");
    Message m;
    QByteArray line;
    while (StubServer::readLine(s, &line)) {
        const QByteArray verb = line.split(' ').value(0).toUpper();
        auto address = [&] { return line.mid(line.indexOf('<') + 1, line.indexOf('>') - line.indexOf('<') - 1); };
        if (verb == "EHLO" || verb == "HELO") {
            StubServer::say(s, "250-stub\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n");
        } else if (verb == "AUTH") {
            QByteArray payload = line.split(' ').value(2);
            if (payload.isEmpty()) {
                StubServer::say(s, "334 \r\n");
                if (!StubServer::readLine(s, &payload)) return;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The decoded PLAIN payload is identity, user and password with NUL between them:
                // "\0joe\0pw" splits into "", "joe" and "pw", and index 2 is the password.
                m_password = QByteArray::fromBase64(payload).split('\0').value(2);
            }
            StubServer::say(s, "235 2.7.0 accepted\r\n");
        } else if (verb == "MAIL") {
            StubServer::say(s, "250 ok\r\n");
        } else if (verb == "RCPT") {
            const QByteArray to = address();
            if (m_refused.contains(to)) {
                StubServer::say(s, "550 5.1.1 no such user\r\n");
            } else {
                m.recipients << to;
                StubServer::say(s, "250 ok\r\n");
            }
        } else if (verb == "DATA") {
            // The loop ends at a line holding a single dot, and a doubled leading dot loses one:
            // "..x" is stored as ".x".
            StubServer::say(s, "354 go ahead\r\n");
            while (StubServer::readLine(s, &line) && line != ".") m.data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_messages << m;
            }
            m = {};
            StubServer::say(s, "250 queued\r\n");
        } else if (verb == "QUIT") {
            StubServer::say(s, "221 bye\r\n");
            return;
        } else {
            StubServer::say(s, "250 ok\r\n");
        }
    }
}

}  // namespace zq::test
