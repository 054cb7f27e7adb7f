// The hand-over goes through a named pipe whose name holds the user's SID,
// the session and the kind, so that only this user's processes in this
// session meet. A path counts as taken only once the first process answers,
// so nothing is lost when it stops gathering at the moment a path arrives.
#include "platform/instance_handover.h"

#include "platform/win32/win32_text.h"

#include <sddl.h>

#include <algorithm>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kMaxMessage = 1 << 20;
constexpr char kTaken = '1';

std::wstring user_sid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"unknown";
  win32::Handle owned(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return L"unknown";
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return L"unknown";
  std::wstring sid(text);
  LocalFree(text);
  return sid;
}

std::wstring pipe_name(const std::string& kind) {
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return L"\\\\.\\pipe\\UlmoraZip-" + user_sid() + L"-" + std::to_wstring(session) + L"-" + win32::widen(kind);
}

std::string joined(const std::vector<std::string>& paths) {
  std::string message;
  for (const auto& path : paths) message.append(path).push_back('\0');
  return message;
}

std::vector<std::string> split(const std::string& message) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  for (std::size_t end; (end = message.find('\0', start)) != std::string::npos; start = end + 1)
    if (end > start) paths.push_back(message.substr(start, end - start));
  return paths;
}

// True when a running first process took the paths.
bool send(const std::wstring& name, const std::string& message) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    win32::Handle pipe(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!pipe.valid()) {
      if (GetLastError() != ERROR_PIPE_BUSY) return false;
      WaitNamedPipeW(name.c_str(), 2000);
      continue;
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr);
    DWORD written = 0;
    if (!WriteFile(pipe.get(), message.data(), static_cast<DWORD>(message.size()), &written, nullptr)) return false;
    char answer = 0;
    DWORD read = 0;
    return ReadFile(pipe.get(), &answer, 1, &read, nullptr) && read == 1 && answer == kTaken;
  }
  return false;
}

// Waits for an overlapped call until `until`; cancels it when time runs out.
bool finish(HANDLE pipe, OVERLAPPED& overlapped, Clock::time_point until, DWORD& transferred) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  if (WaitForSingleObject(overlapped.hEvent, static_cast<DWORD>(left > 0 ? left : 0)) != WAIT_OBJECT_0) {
    CancelIo(pipe);
    GetOverlappedResult(pipe, &overlapped, &transferred, TRUE);
    return false;
  }
  return GetOverlappedResult(pipe, &overlapped, &transferred, FALSE) || GetLastError() == ERROR_MORE_DATA;
}

// One whole message, which may come in several reads.
std::optional<std::string> receive(HANDLE pipe, HANDLE event, Clock::time_point until) {
  std::string message;
  std::string chunk(64 * 1024, '\0');
  while (message.size() < kMaxMessage) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    ResetEvent(event);
    DWORD got = 0;
    if (!ReadFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), &got, &overlapped)) {
      const DWORD error = GetLastError();
      if (error == ERROR_IO_PENDING) {
        if (!finish(pipe, overlapped, until, got) && GetLastError() != ERROR_MORE_DATA) return std::nullopt;
      } else if (error != ERROR_MORE_DATA) {
        return std::nullopt;
      }
    }
    const BOOL whole = GetOverlappedResult(pipe, &overlapped, &got, TRUE);
    const DWORD error = whole ? ERROR_SUCCESS : GetLastError();
    message.append(chunk.data(), got);
    if (whole) return message;
    if (error != ERROR_MORE_DATA) return std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::string> gather(HANDLE pipe, HandoverTimes times) {
  std::vector<std::string> paths;
  win32::Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const auto end = Clock::now() + times.longest;
  auto quiet_until = Clock::now() + times.quiet;
  while (true) {
    const auto until = std::min(end, quiet_until);
    if (Clock::now() >= until) break;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event.get();
    ResetEvent(event.get());
    bool connected = ConnectNamedPipe(pipe, &overlapped) != 0;
    if (!connected) {
      const DWORD error = GetLastError();
      DWORD ignored = 0;
      if (error == ERROR_PIPE_CONNECTED) connected = true;
      else if (error == ERROR_IO_PENDING) connected = finish(pipe, overlapped, until, ignored);
    }
    if (!connected) break;
    ResetEvent(event.get());
    if (auto message = receive(pipe, event.get(), Clock::now() + std::chrono::seconds(2))) {
      OVERLAPPED write{};
      write.hEvent = event.get();
      DWORD written = 0;
      ResetEvent(event.get());
      const bool answered = WriteFile(pipe, &kTaken, 1, &written, &write) || GetLastError() == ERROR_IO_PENDING;
      if (answered && finish(pipe, write, Clock::now() + std::chrono::seconds(2), written) && written == 1) {
        for (auto& path : split(*message)) paths.push_back(std::move(path));
        quiet_until = Clock::now() + times.quiet;
      }
      FlushFileBuffers(pipe);
    }
    DisconnectNamedPipe(pipe);
  }
  return paths;
}

}  // namespace

std::optional<std::vector<std::string>> hand_over_or_gather(const std::string& kind,
                                                            const std::vector<std::string>& mine,
                                                            HandoverTimes times) {
  const std::wstring name = pipe_name(kind);
  const std::string message = joined(mine);
  // Several may start at once: one becomes the first, the others find it.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (send(name, message)) return std::nullopt;
    win32::Handle pipe(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096, kMaxMessage, 0,
        nullptr));
    if (pipe.valid()) return gather(pipe.get(), times);
    Sleep(20);
  }
  return std::vector<std::string>{};
}

}  // namespace platform
