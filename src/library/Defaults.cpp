/*
 * Wraps one QSettings object in typed getters and setters. A getter fetches the stored QVariant
 * and checks its type before converting, so a value of another type isn't silently turned into
 * something plausible. The setters pass through write, which syncs after the change.
 */
#include "library/Defaults.h"

#include <QVariant>
#include <QVariantList>

Defaults::Defaults() : settings_(std::make_unique<QSettings>()) {}

Defaults::Defaults(const QString& iniFile) : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

Defaults::Defaults(std::unique_ptr<QSettings> settings) : settings_(std::move(settings)) {}

Defaults Defaults::sameStore() const
{
    // QSettings cannot be copied, so the second handle is opened anew from the path and format of
    // the first.
    return Defaults(std::make_unique<QSettings>(settings_->fileName(), settings_->format()));
}

QStringList Defaults::stringList(QAnyStringView key) const
{
    const QVariant value = settings_->value(key);
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList out;
    // One element that is not a text rejects the whole list: "a" followed by a number reads as
    // empty, not as "a" alone.
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return {};
        out.append(element.toString());
    }
    return out;
}

bool Defaults::boolean(QAnyStringView key, bool fallback) const
{
    const QVariant value = settings_->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // INI files keep every plain value as text.
    if (value.typeId() == QMetaType::QString) {
        // "TRUE" reads as true; "1" or "yes" matches neither word and gives the fallback.
        const QString text = value.toString();
        if (text.compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
    }
    return fallback;
}

std::optional<QString> Defaults::string(QAnyStringView key) const
{
    const QVariant value = settings_->value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> Defaults::bytes(QAnyStringView key) const
{
    const QVariant value = settings_->value(key);
    // Without this check toByteArray would turn a stored text into its UTF-8 bytes.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

bool Defaults::contains(QAnyStringView key) const
{
    return settings_->contains(key);
}

void Defaults::setStringList(QAnyStringView key, const QStringList& value)
{
    // An INI file writes a one-element list as a bare text; a one-element variant list keeps its type.
    if (value.size() == 1)
        write(key, QVariantList{value.first()});
    else
        write(key, value);
}

void Defaults::setBool(QAnyStringView key, bool value)
{
    write(key, value);
}

void Defaults::setString(QAnyStringView key, const QString& value)
{
    write(key, value);
}

void Defaults::setBytes(QAnyStringView key, const QByteArray& value)
{
    write(key, value);
}

void Defaults::remove(QAnyStringView key)
{
    settings_->remove(key);
    // Removal doesn't pass through write, so it has to sync by itself.
    settings_->sync();
}

void Defaults::write(QAnyStringView key, const QVariant& value)
{
    settings_->setValue(key, value);
    // QSettings would otherwise hold the change back and store it some time later.
    settings_->sync();
}
