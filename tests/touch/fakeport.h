#pragma once
#include <QByteArray>

#include <vector>

#include "touch/pole.h"

namespace zq::test {

// A pole port that keeps the bytes of each opening; `fails` refuses to open.
class FakePort : public touch::PolePort {
public:
    bool open(int port) override {
        opened.push_back(port);
        if (fails) return false;
        sessions.push_back({});
        return true;
    }
    void close() override {}
    int handshaking() const override { return m_handshaking; }
    void setHandshaking(int mode) override { m_handshaking = mode; }
    bool write(const QByteArray& bytes) override {
        sessions.back() += bytes;
        return true;
    }
    // What the last opening was sent.
    QByteArray sent() const { return sessions.empty() ? QByteArray() : sessions.back(); }

    bool fails = false;
    std::vector<int> opened;
    std::vector<QByteArray> sessions;

private:
    int m_handshaking = 2;
};

}  // namespace zq::test
