#pragma once
/// The file-system calls by which the engine stores files, and its one way of replacing a file: the new bytes go to
/// a temporary file of their own beside the target, which is synced and then renamed over the target. A failure or
/// a crash at any step leaves the target wholly old or wholly new, and only the new one is reported as written.
///
/// Tests may put a fault hook before every call this layer makes, to make a chosen call fail or to end the process
/// there; the game never sets one. Set and clear the hook while no file is being stored; any thread may store.

#include <functional>
#include <string>
#include <vector>

namespace Koro
{

/// Replaces the file `target` with `data`; its folder must exist. False, with `error` saying why, when the new
/// bytes have not taken the old ones' place; the old file then stays as it was.
bool replaceFileAtomically(const std::string& target, const std::vector<unsigned char>& data, std::string& error);

/// Asked with the call's name ("mkstemp", "fchmod", "write", "fsync", "close", "rename", "unlink", "open") before
/// each file-system call of this layer. A non-zero errno makes that call fail with it, without making it;
/// `ShortWrite` makes a write write only part of its bytes, as a full disk or a signal may.
using FileSystemFaultHook = std::function<int(const char* call)>;
/// The hook's answer for a write cut short: it writes half its bytes, and at least one.
constexpr int ShortWrite = -1;
/// An empty hook takes the last one away.
void setFileSystemFaultHook(FileSystemFaultHook hook);

} // namespace Koro
