#pragma once
// Secrets (mail and server passwords) kept in the desktop keyring, never in
// the settings file or a log. Code reads and writes them through
// secretStore(); tests install a MemorySecretStore.
#include <QHash>
#include <QString>

#include <optional>

namespace zq::services {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The secret under `key`. Without one: nullopt, with `error` empty when
    // there is simply none and holding the reason when the store failed.
    // The reason never contains a secret.
    virtual std::optional<QString> read(const QString& key, QString* error = nullptr) = 0;
    virtual bool write(const QString& key, const QString& secret, QString* error = nullptr) = 0;
    // Removing a key that is not there succeeds.
    virtual bool remove(const QString& key, QString* error = nullptr) = 0;
};

// The desktop keyring (Secret Service or KWallet through QtKeychain), under
// the service name of the program. Never falls back to a plain-text file.
// Needs a running Qt application; each call waits for the keyring, which may
// ask the user to unlock it.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(const QString& service = QStringLiteral("zqerp_tr"), int timeoutMs = 120000);
    std::optional<QString> read(const QString& key, QString* error = nullptr) override;
    bool write(const QString& key, const QString& secret, QString* error = nullptr) override;
    bool remove(const QString& key, QString* error = nullptr) override;

private:
    QString service_;
    int timeoutMs_;
};

// Secrets held in memory only.
class MemorySecretStore : public SecretStore {
public:
    std::optional<QString> read(const QString& key, QString* error = nullptr) override;
    bool write(const QString& key, const QString& secret, QString* error = nullptr) override;
    bool remove(const QString& key, QString* error = nullptr) override;

    // While set, every call fails with this reason.
    void setFailure(const QString& reason) { failure_ = reason; }
    int size() const { return int(items_.size()); }

private:
    bool failed(QString* error) const;
    QHash<QString, QString> items_;
    QString failure_;
};

// The process's store: the keyring unless a scope installed another.
SecretStore& secretStore();

// Installs `store` as secretStore() while alive; scopes nest.
class SecretStoreScope {
public:
    explicit SecretStoreScope(SecretStore& store);
    ~SecretStoreScope();
    SecretStoreScope(const SecretStoreScope&) = delete;
    SecretStoreScope& operator=(const SecretStoreScope&) = delete;

private:
    SecretStore* previous_;
};

}  // namespace zq::services
