#include "Registry.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <new>
#include <set>
#include <utility>

#include <pwd.h>
#include <unistd.h>

#include "RegistryFile.h"
#include "RegistryFormat.h"
#include "RegistryTree.h"

namespace fs = std::filesystem;

namespace toolkit {

using namespace registry_detail;
using Kind = Value::Kind;

namespace {

std::atomic<long long> sizeLimitNow{Registry::maxFileSize};
std::atomic<long long> lockWaitMs{Registry::defaultLockWait.count()};

// --- the test seam -------------------------------------------------------------------

std::mutex failuresLock;
std::set<std::string>& failingNames() {
    static std::set<std::string> names;
    return names;
}

bool writeIsMadeToFail(const std::string& name) {
    std::lock_guard lock(failuresLock);
    return failingNames().count(fold(name)) != 0;
}

// The file holds one key to a line: a key name with a line break could not be read back.
void refuseUnwritable(const std::string& path) {
    if (path.find_first_of("\r\n") != std::string::npos)
        throw ERegistryException("Cannot create the key '" + path + "': a key name cannot hold a line break");
}

} // namespace

// --- Registry ------------------------------------------------------------------------

Registry::Registry(bool lazyWrite)
    : path_(filePath()), root_(loadAtStart(path_, loaded_)), lazyWrite_(lazyWrite),
      uncaughtAtStart_(std::uncaught_exceptions()) {}

Registry::~Registry() noexcept(false) {
    // A failure is unwinding through the code that made these changes: they are incomplete.
    if (std::uncaught_exceptions() > uncaughtAtStart_) return;
    closeKey();
}

std::string Registry::filePath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if ((!home || !*home))
            if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
        base = fs::path(home ? home : "") / ".config";
    }
    return (base / "kova-net" / "registry.reg").string();
}

long long Registry::fileSizeLimit() { return sizeLimitNow; }
void Registry::setFileSizeLimit(long long bytes) { sizeLimitNow = bytes; }
std::chrono::milliseconds Registry::lockWait() { return std::chrono::milliseconds(lockWaitMs); }
void Registry::setLockWait(std::chrono::milliseconds wait) { lockWaitMs = wait.count(); }
std::vector<Registry::SetAsideFile> Registry::takeSetAsideFiles() { return registry_detail::takeSetAsideFiles(); }

void Registry::failWritesOf(std::string valueName) {
    std::lock_guard lock(failuresLock);
    failingNames().insert(fold(std::move(valueName)));
}

void Registry::clearWriteFailures() {
    std::lock_guard lock(failuresLock);
    failingNames().clear();
}

std::string Registry::currentPath() const { return currentPath_; }

std::optional<std::string> Registry::resolve(const std::string& key) const {
    if (!key.empty() && key[0] == '\\') return normalPath(key);
    return normalPath(currentPath_ + '\\' + key);
}

void Registry::apply(Change change) {
    change(*root_);
    pending_.push_back(std::move(change));
}

bool Registry::keyExists(const std::string& key) const {
    const std::optional<std::string> path = resolve(key);
    return path && keyExistsIn(*root_, *path);
}

bool Registry::openKey(const std::string& key, bool canCreate) {
    const std::optional<std::string> path = resolve(key);
    if (!path) return false; // beyond the limits: cannot exist, and is not made
    if (!canCreate && !keyExistsIn(*root_, *path)) return false;
    if (canCreate) refuseUnwritable(*path);
    bool created = false;
    const auto& [stored, found] = ensureKey(*root_, *path, &created); // an implied key gets an entry
    if (created) pending_.push_back([stored](Tree& root) { ensureKey(root, stored); });
    current_ = found;
    currentPath_ = stored;
    readOnly_ = false;
    return true;
}

bool Registry::openKeyReadOnly(const std::string& key) {
    if (!openKey(key, false)) return false;
    readOnly_ = true;
    return true;
}

bool Registry::createKey(const std::string& key) {
    const std::optional<std::string> path = resolve(key);
    if (!path) return false;
    refuseUnwritable(*path);
    bool created = false;
    const std::string& stored = ensureKey(*root_, *path, &created).first;
    if (created) pending_.push_back([stored](Tree& root) { ensureKey(root, stored); });
    return true;
}

bool Registry::deleteKey(const std::string& key) {
    const std::optional<std::string> path = resolve(key);
    if (!path || path->empty() || !keyExistsIn(*root_, *path)) return false;
    apply([path = *path](Tree& root) { removeKey(root, path); });
    return true;
}

void Registry::closeKey() {
    current_.reset();
    currentPath_.clear();
    readOnly_ = false;
    if (!pending_.empty()) commit();
}

std::string Registry::closeKeyOrDiscard() {
    try {
        closeKey();
        return {};
    } catch (const ERegistryException& e) {
        // Our copy holds the changes: go on with what is saved, so that no later save
        // writes what was dropped here.
        pending_.clear();
        root_.reset();
        root_ = loadAsItIs(path_, loaded_);
        return e.what();
    }
}

void Registry::commit() {
    std::shared_ptr<Tree> latest;
    // Whatever happens, the object goes on with a copy that holds its changes: its own, or,
    // once that was let go for the file's latest content, that content with the changes.
    struct KeepACopy {
        Registry& self;
        std::shared_ptr<Tree>& latest;
        ~KeepACopy() {
            if (self.root_) return;
            if (latest) {
                self.root_ = latest;
                return;
            }
            self.root_ = std::make_shared<Tree>(); // the file could not be read again
            for (const Change& change : self.pending_) change(*self.root_);
        }
    } keep{*this, latest};
    try {
        const fs::path target = prepareSave(path_);
        const SaveLock lock(target, path_);
        if (loaded_.known && currentStamp(path_) == loaded_) {
            latest = root_; // nobody saved since we read: our copy already holds the changes
        } else {
            // Replay onto what is saved now, so changes saved by others meanwhile survive.
            // Our copy goes once the file's text is in, so that two trees of a large file are
            // never held at once, and stays when the file cannot be read.
            try {
                FileStamp read;
                latest = loadForSave(path_, read, [this] { root_.reset(); });
            } catch (const Unreadable& e) {
                saveFailed(path_, e.reason);
            }
            for (const Change& change : pending_) change(*latest);
        }
        // Written a piece at a time, with no copy of the whole text; what would pass the
        // size limit is not written, since the next read would refuse it.
        const long long limit = fileSizeLimit();
        saveAtomically(target, path_, [&](const std::function<void(std::string_view)>& write) {
            long long size = 0;
            serialize(*latest, [&](std::string_view piece) {
                size += static_cast<long long>(piece.size());
                if (size > limit) saveFailed(path_, "the settings would be larger than " + sizeText(limit));
                write(piece);
            });
        });
    } catch (const std::bad_alloc&) {
        saveFailed(path_, systemError(ENOMEM)); // a failed save like any other, not an escape
    }
    root_ = std::move(latest);
    pending_.clear();
    loaded_ = {}; // the next save reads the file again
}

bool Registry::valueExists(const std::string& name) const {
    return current_ && !current_->deleted && lookup(*current_, name);
}

const Registry::Value* Registry::findValue(const std::string& name, bool mustExist) const {
    if (!current_) throw ERegistryException("Failed to get data for '" + name + "': no key is open");
    if (current_->deleted)
        throw ERegistryException("Failed to get data for '" + name + "': the key has been deleted");
    const Value* value = lookup(*current_, name);
    if (!value && mustExist) throw ERegistryException("Failed to get data for '" + name + "'");
    return value;
}

namespace {
[[noreturn]] void invalidType(const std::string& name) {
    throw ERegistryException("Invalid data type for '" + name + "'");
}
} // namespace

int Registry::readInteger(const std::string& name) const {
    const Value* v = findValue(name, true);
    if (v->kind() != Kind::Dword) invalidType(name);
    return static_cast<std::int32_t>(v->dword());
}

bool Registry::readBool(const std::string& name) const {
    const Value* v = findValue(name, true);
    if (v->kind() != Kind::Dword) invalidType(name);
    return v->dword() != 0;
}

double Registry::readFloat(const std::string& name) const {
    const Value* v = findValue(name, true);
    if (v->kind() != Kind::Binary || v->data().size() != sizeof(double)) invalidType(name);
    double result;
    std::memcpy(&result, v->data().data(), sizeof result);
    return result;
}

std::string Registry::readString(const std::string& name) const {
    const Value* v = findValue(name, false);
    if (!v) return {};
    if (v->kind() != Kind::String) invalidType(name);
    return std::string(v->data());
}

void Registry::setValue(Value value) {
    const std::string failed = "Failed to set data for '" + std::string(value.name()) + "'";
    if (!current_) throw ERegistryException(failed + ": no key is open");
    if (readOnly_) throw ERegistryException(failed + ": the key is open read-only");
    if (current_->deleted) throw ERegistryException(failed + ": the key has been deleted");
    if (writeIsMadeToFail(std::string(value.name()))) throw ERegistryException(failed);
    apply([path = currentPath_, value = std::move(value)](Tree& root) {
        putValue(*ensureKey(root, path).second, value);
    });
}

void Registry::writeInteger(const std::string& name, int value) {
    setValue(Value::ofDword(name, static_cast<std::uint32_t>(value)));
}

void Registry::writeBool(const std::string& name, bool value) { writeInteger(name, value ? 1 : 0); }

void Registry::writeFloat(const std::string& name, double value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    setValue(Value(name, Kind::Binary, std::string_view(bytes, sizeof bytes)));
}

void Registry::writeString(const std::string& name, const std::string& value) {
    setValue(Value(name, Kind::String, value));
}

} // namespace toolkit
