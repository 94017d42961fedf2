#pragma once
// The execute-transaction link between a client and a server program, on a
// local socket per service and topic. A transaction is one length-prefixed
// text; the server answers one byte: 1 accepted, 0 refused.
#include <chrono>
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

// Cuts the byte stream of one connection into transactions: a four-byte
// little-endian length, then that many bytes.
class TransactionReader {
public:
  enum class Status { NeedMore, Complete, TooLarge };
  void append(std::string_view bytes) { buffer_.append(bytes); }
  // Takes the next complete transaction out of what has come. TooLarge is
  // final: the stream cannot be followed past a refused length.
  Status next(std::string &transaction);
  std::size_t buffered() const { return buffer_.size(); }

private:
  std::string buffer_;
};

class Client {
public:
  Client() = default;
  ~Client();
  Client(const Client &) = delete;
  Client &operator=(const Client &) = delete;

  // False when no server listens for the service and topic, when the link
  // directory is not private to this user, or when the server runs as another user.
  bool connect(std::string_view service, std::string_view topic);
  // One execute transaction; true when the server accepted it. Sending and
  // the answer together get timeoutMs. On a time-out or any failure the link
  // is closed, so that a late answer is never taken for a later request's.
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
  // with the handler's verdict. Only peers of the same user are served. A
  // transaction whose client has already hung up was abandoned by it and is
  // not handled.
  void poll(const Handler &handler, int timeoutMs);
  // True when a client is waiting to be accepted, within timeoutMs.
  bool clientWaiting(int timeoutMs);
  // A client that makes no progress (sends nothing, or takes no answer) for
  // this long is dropped, so that one stuck client cannot hold the server.
  void setPeerTimeout(std::chrono::milliseconds timeout) { peerTimeout_ = timeout; }
  std::size_t peerCount() const { return peers_.size(); }
  void close();

  // Most clients served at once; further connections are closed at once.
  static constexpr std::size_t kMaxPeers = 32;

private:
  struct Peer {
    int fd;
    TransactionReader reader;
    std::string output; // answers not yet taken by the client
    std::chrono::steady_clock::time_point lastProgress;
  };
  bool serve(Peer &peer, const Handler &handler);
  bool flush(Peer &peer);
  void accept();

  int fd_ = -1;
  std::filesystem::path path_;
  std::vector<Peer> peers_;
  std::chrono::milliseconds peerTimeout_{30000};
};

} // namespace platform::dde
