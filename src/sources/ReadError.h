#pragma once
// The one error of browser reading: the system refused access to a path, or a path could not be read.

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

// An error as the operating system or Qt reports it, with the cause underneath when there is one.
struct PlatformError {
    enum class Domain { posix, qtFile, other };
    Domain domain = Domain::other;
    int code = 0;
    QString description;
    std::shared_ptr<const PlatformError> underlying;

    static PlatformError posix(int errnoValue);
    static PlatformError posix(int errnoValue, const QString& description);
    static PlatformError qtFile(int fileError, const QString& description, std::optional<int> errnoValue = {});
};

class ReadError : public std::exception {
public:
    enum class Case { noAccess, unreadable };

    static ReadError noAccess(QString path);
    static ReadError unreadable(QString path, QString reason);
    // Unreadable because the read ran out of the time it is allowed: reading again at once would
    // only spend that time once more.
    static ReadError outOfTime(QString path, QString reason);
    // Unreadable because holding what the file gives would pass the memory the read is allowed.
    static ReadError overMemory(QString path, QString reason);

    // Turns an error met while reading the file at path into a ReadError.
    static ReadError wrap(const PlatformError& error, const QString& path);
    static ReadError wrap(const ReadError& error, const QString& path);

    Case which() const { return which_; }
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }
    bool isOutOfTime() const { return limit_ == Limit::time; }
    bool isOverMemory() const { return limit_ == Limit::memory; }
    QString errorDescription() const;
    const char* what() const noexcept override { return message_.constData(); }

private:
    // The bound a read came up against, when that is what ended it.
    enum class Limit { none, time, memory };

    ReadError(Case which, QString path, QString reason, Limit limit = Limit::none);
    static bool denied(const PlatformError& error);

    Case which_;
    QString path_;
    QString reason_;
    QByteArray message_;
    Limit limit_;
};
