#include "platform/registrystore.h"

#include "platform/folderrelation.h"
#include "platform/paths.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

const QLatin1String kFormat("zefa-registry-1");

const char *const kHives[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_USERS",
                              "HKEY_CURRENT_CONFIG"};

struct TypeName {
    RegistryType type;
    QLatin1String name;
};
const TypeName kTypeNames[] = {
    {RegistryType::String, QLatin1String("REG_SZ")},
    {RegistryType::ExpandString, QLatin1String("REG_EXPAND_SZ")},
    {RegistryType::Dword, QLatin1String("REG_DWORD")},
    {RegistryType::MultiString, QLatin1String("REG_MULTI_SZ")},
};

// A failure on its way out: the message goes to standard error and *error.
class Failure
{
public:
    explicit Failure(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

QString systemError(int err = errno)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A key path split into its hive and its sub-key names (WOW6432Node folded).
struct KeyPath {
    QString hive;
    QStringList names;

    QString subPath() const { return names.join(QLatin1Char('\\')); }
};

std::optional<KeyPath> parseKeyPath(const QString &text)
{
    QStringList parts = text.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    KeyPath path;
    for (const char *hive : kHives) {
        if (sameName(parts.first(), QLatin1String(hive)))
            path.hive = QLatin1String(hive);
    }
    if (path.hive.isEmpty())
        return std::nullopt;
    parts.removeFirst();
    if (parts.size() >= 2 && sameName(parts[0], QLatin1String("SOFTWARE"))
        && sameName(parts[1], QLatin1String("WOW6432Node")))
        parts.removeAt(1);
    path.names = parts;
    return path;
}

// The main program removes the application-data folder at every start: a
// store inside it would lose every option. Such a root is refused, as is none.
void requireUsableRoot(const QString &root)
{
    if (root.isEmpty())
        throw Failure(QStringLiteral("no store folder is set"));
    const QString appData = appDataDir();
    if (isInsideFolder(root, appData))
        throw Failure(QStringLiteral("the store folder %1 lies inside %2, which the program removes at every start; "
                                     "set ZEFA_REGISTRY_ROOT to a folder outside it")
                          .arg(root, appData));
}

KeyPath requireKeyPath(const QString &text)
{
    std::optional<KeyPath> path = parseKeyPath(text);
    if (!path)
        throw Failure(QStringLiteral("\"%1\" is not a registry key path").arg(text));
    return *path;
}

QByteArray utf16Data(const QString &text)
{
    QByteArray data(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    for (int i = 0; i + 1 < data.size(); i += 2)
        std::swap(data[i], data[i + 1]);
#endif
    return data;
}

// The UTF-16LE text of `data`; an odd last byte is dropped.
QString fromUtf16Data(const QByteArray &data)
{
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    QString text;
    text.reserve(data.size() / 2);
    for (int i = 0; i + 1 < data.size(); i += 2)
        text.append(QChar(qFromLittleEndian<quint16>(data.constData() + i)));
    return text;
#else
    return QString(reinterpret_cast<const QChar *>(data.constData()), data.size() / 2);
#endif
}

// ---- JSON form of a value -------------------------------------------------

// Appends `text` as a JSON string literal (UTF-8).
void appendJsonString(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(uchar(c)));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// True when `text` survives the trip through UTF-8 (no lone surrogates).
bool isWellFormed(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

// The file keeps names as UTF-8 and types by their names. A name with a lone
// surrogate would come back as another name, so the next write would list its
// key twice and damage the whole hive; a type without a name could not be read
// back at all. Such writes are refused.
void requireStorable(const QString &keyPath, const QString &name, RegistryType type)
{
    for (const QString &text : {keyPath, name}) {
        if (!isWellFormed(text))
            throw Failure(QStringLiteral("the name \"%1\" cannot be stored: it is not valid UTF-16").arg(text));
    }
    if (std::none_of(std::begin(kTypeNames), std::end(kTypeNames), [&](const TypeName &t) { return t.type == type; }))
        throw Failure(QStringLiteral("a value of type %1 cannot be stored").arg(quint32(type)));
}

// Appends one value as a JSON object on one line, in the most readable form
// that keeps its raw data exactly.
void appendValueJson(QByteArray &out, const QString &name, const RegistryValue &value)
{
    out += "{\"name\": ";
    appendJsonString(out, name);
    out += ", \"type\": \"";
    for (const TypeName &t : kTypeNames) {
        if (t.type == value.type)
            out += t.name.latin1();
    }
    out += "\", ";
    const QString asText = fromUtf16Data(value.data);
    const bool plainText = value.data.size() % 2 == 0 && isWellFormed(asText);
    switch (value.type) {
    case RegistryType::String:
    case RegistryType::ExpandString:
        if (plainText && !asText.isEmpty() && asText.indexOf(QChar(0)) == asText.size() - 1) {
            out += "\"text\": ";
            appendJsonString(out, asText.left(asText.size() - 1));
            out += '}';
            return;
        }
        break;
    case RegistryType::Dword:
        if (value.data.size() == 4) {
            out += "\"dword\": " + QByteArray::number(*value.dword()) + '}';
            return;
        }
        break;
    case RegistryType::MultiString:
        // Canonical data: each string with its terminator, then one more.
        if (plainText && asText.endsWith(QChar(0))) {
            QString body = asText.left(asText.size() - 1);
            QStringList strings;
            if (body.endsWith(QChar(0))) {
                body.chop(1);
                strings = body.split(QChar(0));
            }
            if (RegistryValue::fromStrings(strings).data == value.data) {
                out += "\"strings\": [";
                for (int i = 0; i < strings.size(); ++i) {
                    if (i)
                        out += ", ";
                    appendJsonString(out, strings[i]);
                }
                out += "]}";
                return;
            }
        }
        break;
    }
    out += "\"raw\": \"" + value.data.toBase64() + "\"}";
}

// The value of one JSON entry; throws a description of what is wrong.
RegistryValue valueFromJson(const QJsonObject &json)
{
    RegistryValue value;
    const QString typeName = json.value(QStringLiteral("type")).toString();
    bool known = false;
    for (const TypeName &t : kTypeNames) {
        if (t.name == typeName) {
            value.type = t.type;
            known = true;
        }
    }
    if (!known)
        throw QStringLiteral("unknown value type \"%1\"").arg(typeName);

    int forms = 0;
    if (json.contains(QStringLiteral("text"))) {
        ++forms;
        if (value.type != RegistryType::String && value.type != RegistryType::ExpandString)
            throw QStringLiteral("\"text\" on a %1 value").arg(typeName);
        const QJsonValue text = json.value(QStringLiteral("text"));
        if (!text.isString())
            throw QStringLiteral("\"text\" is not a string");
        value = RegistryValue::fromString(text.toString(), value.type);
    }
    if (json.contains(QStringLiteral("dword"))) {
        ++forms;
        const double number = json.value(QStringLiteral("dword")).toDouble(-1);
        if (value.type != RegistryType::Dword || number < 0 || number > 4294967295.0 || number != quint32(number))
            throw QStringLiteral("bad \"dword\"");
        value = RegistryValue::fromDword(quint32(number));
    }
    if (json.contains(QStringLiteral("strings"))) {
        ++forms;
        if (!json.value(QStringLiteral("strings")).isArray())
            throw QStringLiteral("\"strings\" is not a list");
        const QJsonArray array = json.value(QStringLiteral("strings")).toArray();
        QStringList strings;
        for (const QJsonValue &s : array) {
            if (!s.isString())
                throw QStringLiteral("\"strings\" holds a non-string");
            strings.append(s.toString());
        }
        if (value.type != RegistryType::MultiString)
            throw QStringLiteral("\"strings\" on a %1 value").arg(typeName);
        value = RegistryValue::fromStrings(strings);
    }
    if (json.contains(QStringLiteral("raw"))) {
        ++forms;
        if (!json.value(QStringLiteral("raw")).isString())
            throw QStringLiteral("\"raw\" is not a string");
        const QByteArray base64 = json.value(QStringLiteral("raw")).toString().toLatin1();
        auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw QStringLiteral("\"raw\" is not base64");
        value.data = *decoded;
    }
    if (forms != 1)
        throw QStringLiteral("a value needs exactly one of text, dword, strings, raw");
    return value;
}

// ---- One hive in memory ---------------------------------------------------

struct Value {
    QString name;
    RegistryValue value;
};

struct Key {
    QString path; // without the hive, as first created
    QVector<Value> values;
};

class Hive
{
public:
    // Parses a hive file; throws a description of the damage.
    static Hive parse(const QByteArray &bytes)
    {
        Hive hive;
        if (bytes.isEmpty())
            throw QStringLiteral("the file is empty");
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
        if (doc.isNull())
            throw QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        const QJsonObject top = doc.object();
        if (top.value(QStringLiteral("format")).toString() != kFormat)
            throw QStringLiteral("not a store file of format %1").arg(kFormat);
        if (!top.value(QStringLiteral("keys")).isArray())
            throw QStringLiteral("no \"keys\" list");
        for (const QJsonValue &k : top.value(QStringLiteral("keys")).toArray()) {
            const QJsonObject keyJson = k.toObject();
            if (!keyJson.value(QStringLiteral("path")).isString() || !keyJson.value(QStringLiteral("values")).isArray())
                throw QStringLiteral("a key without \"path\" or \"values\"");
            Key key{keyJson.value(QStringLiteral("path")).toString(), {}};
            // Lookups compare whole paths in the form writes give them (no
            // empty names, WOW6432Node folded): a path in another form could
            // never be found, nor told apart from the key it means.
            const std::optional<KeyPath> parsed = parseKeyPath(QStringLiteral("HKEY_LOCAL_MACHINE\\") + key.path);
            if (!parsed || parsed->subPath() != key.path)
                throw QStringLiteral("key path \"%1\" is not in the store's form").arg(key.path);
            if (hive.find(key.path))
                throw QStringLiteral("key \"%1\" appears twice").arg(key.path);
            QSet<QString> folded;
            for (const QJsonValue &v : keyJson.value(QStringLiteral("values")).toArray()) {
                const QJsonObject valueJson = v.toObject();
                if (!valueJson.value(QStringLiteral("name")).isString())
                    throw QStringLiteral("a value without \"name\" in key \"%1\"").arg(key.path);
                const QString name = valueJson.value(QStringLiteral("name")).toString();
                // Names match without regard to letter case: two spellings of
                // one name would leave the one not written last readable.
                if (folded.contains(name.toCaseFolded()))
                    throw QStringLiteral("value \"%1\" appears twice in key \"%2\"").arg(name, key.path);
                folded.insert(name.toCaseFolded());
                try {
                    key.values.append({name, valueFromJson(valueJson)});
                } catch (const QString &what) {
                    throw QStringLiteral("value \"%1\" of key \"%2\": %3").arg(name, key.path, what);
                }
            }
            hive.m_keys.append(key);
        }
        return hive;
    }

    // The file's text: one key per line, then one value per line.
    QByteArray serialize() const
    {
        QByteArray out = "{\"format\": \"" + QByteArray(kFormat.latin1()) + "\", \"keys\": [";
        for (int k = 0; k < m_keys.size(); ++k) {
            out += k ? ",\n  {\"path\": " : "\n  {\"path\": ";
            appendJsonString(out, m_keys[k].path);
            out += ", \"values\": [";
            const QVector<Value> &values = m_keys[k].values;
            for (int v = 0; v < values.size(); ++v) {
                out += v ? ",\n    " : "\n    ";
                appendValueJson(out, values[v].name, values[v].value);
            }
            out += values.isEmpty() ? "]}" : "\n  ]}";
        }
        out += "\n]}\n";
        return out;
    }

    Key *find(const QString &subPath)
    {
        for (Key &key : m_keys) {
            if (sameName(key.path, subPath))
                return &key;
        }
        return nullptr;
    }

    // The key, created with every missing ancestor when absent. The hive's
    // own root is the key with the empty path.
    Key &obtain(const QStringList &names)
    {
        QString path;
        Key *key = find(path);
        if (!key) {
            m_keys.append({path, {}});
            key = &m_keys.last();
        }
        for (const QString &name : names) {
            const QString childPath = path.isEmpty() ? name : path + QLatin1Char('\\') + name;
            Key *child = find(childPath);
            if (!child) {
                m_keys.append({key->path.isEmpty() ? name : key->path + QLatin1Char('\\') + name, {}});
                child = &m_keys.last();
            }
            key = child;
            path = childPath;
        }
        return *key;
    }

    // Removes the key and every key below it; false when there was none.
    bool remove(const QString &subPath)
    {
        const QString below = subPath + QLatin1Char('\\');
        const int before = m_keys.size();
        m_keys.erase(std::remove_if(m_keys.begin(), m_keys.end(),
                                    [&](const Key &key) {
                                        return sameName(key.path, subPath)
                                            || key.path.startsWith(below, Qt::CaseInsensitive);
                                    }),
                     m_keys.end());
        return m_keys.size() != before;
    }

private:
    QVector<Key> m_keys;
};

// ---- Files ------------------------------------------------------------------

using Fd = UniqueFd;

QString hiveFile(const QString &root, const QString &hive)
{
    return root + QLatin1Char('/') + hive + QStringLiteral(".json");
}

// Reads a hive file; a missing file is an empty hive.
Hive loadHive(const QString &file)
{
    Fd fd(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return Hive();
        throw Failure(QStringLiteral("cannot read %1: %2").arg(file, systemError()));
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure(QStringLiteral("cannot read %1: %2").arg(file, systemError()));
        if (n == 0)
            break;
        bytes.append(buffer, int(n));
    }
    try {
        return Hive::parse(bytes);
    } catch (const QString &what) {
        throw Failure(QStringLiteral("store file %1 is damaged (%2); it is left as it is").arg(file, what));
    }
}

void writeAll(int fd, const QByteArray &bytes, const QString &file)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure(QStringLiteral("cannot write %1: %2").arg(file, systemError()));
        p += n;
        left -= n;
    }
}

// Runs `change` on the hive under the hive's lock and writes the result
// atomically (temporary file, sync, rename, sync of the folder).
template <typename Change>
void updateHive(const QString &root, const QString &hive, Change change)
{
    if (!QDir().mkpath(root))
        throw Failure(QStringLiteral("cannot create the store folder %1").arg(root));
    const QString lockFile = root + QLatin1Char('/') + hive + QStringLiteral(".lock");
    Fd lock(::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0)
        throw Failure(QStringLiteral("cannot open the lock %1: %2").arg(lockFile, systemError()));
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            throw Failure(QStringLiteral("cannot lock %1: %2").arg(lockFile, systemError()));
    }

    const QString file = hiveFile(root, hive);
    Hive contents = loadHive(file);
    if (!change(contents))
        return;

    // Only the lock holder writes the temporary file, so one fixed name
    // serves; a file left by a writer that died is simply overwritten.
    const QString temp = file + QStringLiteral(".tmp");
    const QByteArray tempName = QFile::encodeName(temp);
    ::unlink(tempName.constData()); // a fresh file, so it gets our mode
    Fd out(::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0)
        throw Failure(QStringLiteral("cannot write %1: %2").arg(temp, systemError()));
    writeAll(out.get(), contents.serialize(), temp);
    if (::fsync(out.get()) != 0 || ::close(out.release()) != 0)
        throw Failure(QStringLiteral("cannot write %1: %2").arg(temp, systemError()));
    if (::rename(tempName.constData(), QFile::encodeName(file).constData()) != 0)
        throw Failure(QStringLiteral("cannot replace %1: %2").arg(file, systemError()));
    // The rename itself lasts only once the folder is synced.
    Fd dir(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// Runs `body`; a Failure becomes a diagnostic on standard error, the text in
// *error and `failed` as the result.
template <typename Result, typename Body>
Result reporting(QString *error, Result failed, Body body)
{
    try {
        return body();
    } catch (const Failure &failure) {
        std::fprintf(stderr, "zefa: registry store: %s\n", qPrintable(failure.message()));
        if (error)
            *error = failure.message();
        return failed;
    }
}

} // namespace

// ---- RegistryValue ----------------------------------------------------------

RegistryValue RegistryValue::fromString(const QString &text, RegistryType type)
{
    return {type, utf16Data(text + QChar(0))};
}

RegistryValue RegistryValue::fromDword(quint32 value)
{
    QByteArray data(4, '\0');
    qToLittleEndian(value, data.data());
    return {RegistryType::Dword, data};
}

RegistryValue RegistryValue::fromStrings(const QStringList &strings)
{
    QString text;
    for (const QString &s : strings)
        text += s + QChar(0);
    return {RegistryType::MultiString, utf16Data(text + QChar(0))};
}

std::optional<QString> RegistryValue::text() const
{
    switch (type) {
    case RegistryType::String:
    case RegistryType::ExpandString: {
        const QString all = fromUtf16Data(data);
        const int end = all.indexOf(QChar(0));
        return end < 0 ? all : all.left(end);
    }
    case RegistryType::Dword:
        if (const std::optional<quint32> number = dword())
            return QString::number(*number);
        return std::nullopt;
    case RegistryType::MultiString:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<quint32> RegistryValue::dword() const
{
    if (type != RegistryType::Dword || data.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<quint32>(data.constData());
}

// ---- RegistryStore ----------------------------------------------------------

RegistryStore::RegistryStore(const QString &root)
    : m_root(QDir::cleanPath(root))
{
}

QString RegistryStore::canonicalKeyPath(const QString &keyPath)
{
    const std::optional<KeyPath> path = parseKeyPath(keyPath);
    if (!path)
        return QString();
    return path->names.isEmpty() ? path->hive : path->hive + QLatin1Char('\\') + path->subPath();
}

bool RegistryStore::keyExists(const QString &keyPath, QString *error) const
{
    return reporting(error, false, [&] {
        requireUsableRoot(m_root);
        const KeyPath path = requireKeyPath(keyPath);
        if (path.names.isEmpty())
            return true;
        return loadHive(hiveFile(m_root, path.hive)).find(path.subPath()) != nullptr;
    });
}

bool RegistryStore::createKey(const QString &keyPath, QString *error) const
{
    return reporting(error, false, [&] {
        requireUsableRoot(m_root);
        const KeyPath path = requireKeyPath(keyPath);
        requireStorable(keyPath, QString(), RegistryType::String);
        updateHive(m_root, path.hive, [&](Hive &hive) {
            if (hive.find(path.subPath()))
                return false;
            hive.obtain(path.names);
            return true;
        });
        return true;
    });
}

std::optional<RegistryValue> RegistryStore::value(const QString &keyPath, const QString &name, QString *error) const
{
    return reporting(error, std::optional<RegistryValue>(), [&]() -> std::optional<RegistryValue> {
        requireUsableRoot(m_root);
        const KeyPath path = requireKeyPath(keyPath);
        Hive hive = loadHive(hiveFile(m_root, path.hive));
        const Key *key = hive.find(path.subPath());
        if (!key)
            return std::nullopt;
        for (const Value &v : key->values) {
            if (sameName(v.name, name))
                return v.value;
        }
        return std::nullopt;
    });
}

bool RegistryStore::setValue(const QString &keyPath, const QString &name, const RegistryValue &value,
                             QString *error) const
{
    return reporting(error, false, [&] {
        requireUsableRoot(m_root);
        const KeyPath path = requireKeyPath(keyPath);
        requireStorable(keyPath, name, value.type);
        updateHive(m_root, path.hive, [&](Hive &hive) {
            Key &key = hive.obtain(path.names);
            for (Value &v : key.values) {
                if (sameName(v.name, name)) {
                    v = {name, value};
                    return true;
                }
            }
            key.values.append({name, value});
            return true;
        });
        return true;
    });
}

bool RegistryStore::removeValue(const QString &keyPath, const QString &name, QString *error) const
{
    return reporting(error, false, [&] {
        requireUsableRoot(m_root);
        const KeyPath path = requireKeyPath(keyPath);
        updateHive(m_root, path.hive, [&](Hive &hive) {
            Key *key = hive.find(path.subPath());
            if (!key)
                return false;
            for (int i = 0; i < key->values.size(); ++i) {
                if (sameName(key->values[i].name, name)) {
                    key->values.remove(i);
                    return true;
                }
            }
            return false;
        });
        return true;
    });
}

bool RegistryStore::removeKey(const QString &keyPath, QString *error) const
{
    return reporting(error, false, [&] {
        requireUsableRoot(m_root);
        const KeyPath path = requireKeyPath(keyPath);
        if (path.names.isEmpty())
            throw Failure(QStringLiteral("\"%1\" is a whole hive, which cannot be removed").arg(keyPath));
        updateHive(m_root, path.hive, [&](Hive &hive) { return hive.remove(path.subPath()); });
        return true;
    });
}

} // namespace platform
