#pragma once
// The execute-transaction link between a client and a server program, on a
// local socket per service and topic. A transaction is one length-prefixed
// text; the server answers one byte: 1 accepted, 0 refused.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dde {

// $DDE_DIR, else $XDG_RUNTIME_DIR/dde, else /tmp/dde-<uid>.
std::filesystem::path linkDirectory();
std::filesystem::path linkPath(std::string_view service, std::string_view topic);

// Largest transaction a server takes; bigger ones are refused unread.
inline constexpr std::size_t kMaxTransaction = 1 << 20;

class Client {
public:
  Client() = default;
  ~Client();
  Client(const Client &) = delete;
  Client &operator=(const Client &) = delete;

  // False when no server listens for the service and topic.
  bool connect(std::string_view service, std::string_view topic);
  // One execute transaction; true when the server accepted it.
  bool execute(std::string_view bytes, int timeoutMs = 5000);
  void disconnect();
  bool connected() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

class Server {
public:
  using Handler = std::function<bool(const std::string &bytes)>;

  Server() = default;
  ~Server();
  Server(const Server &) = delete;
  Server &operator=(const Server &) = delete;

  // Creates the link. The directory must be private to this user (it is
  // created with mode 0700); any other owner or looser mode is refused.
  bool listen(std::string_view service, std::string_view topic, std::string *error = nullptr);
  // Waits up to timeoutMs for connections and transactions and answers each
  // with the handler's verdict. Only peers of the same user are served.
  void poll(const Handler &handler, int timeoutMs);
  void close();

private:
  struct Peer {
    int fd;
    std::string buffer;
  };
  bool serve(Peer &peer, const Handler &handler);

  int fd_ = -1;
  std::filesystem::path path_;
  std::vector<Peer> peers_;
};

} // namespace platform::dde
