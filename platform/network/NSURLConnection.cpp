/*
 * Loads an NSURLRequest synchronously on the calling thread: file URLs are read from disk, and any
 * other URL goes through HTTPTransport::sendSynchronously. load turns either outcome into a Loaded
 * triple of data, response and error, which sendSynchronousRequest spreads over its return value
 * and out-parameters. File reads keep the transport's body limit, and header fields that could
 * break a header line are dropped before sending.
 */
#include "platform/network/NSURLConnection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace {

// The explicit length 3 keeps the NUL in the set, since a plain literal would stop at it; CR or LF
// would start a new header line.
bool isSafeHeaderText(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) == text.npos; }

// The name must also be non-empty and colon-free, since "Name: value" splits at the first colon.
bool isSafeHeader(const std::string& name, const std::string& value) {
  return !name.empty() && name.find(':') == std::string::npos && isSafeHeaderText(name) && isSafeHeaderText(value);
}

NSURLConnection::Loaded failure(long code, const std::string& description) {
  return {std::nullopt, nullptr, NSError::withDescription(NSURLErrorDomain, code, description)};
}

// Path errors give FileDoesNotExist and a directory gives FileIsDirectory; anything else, EACCES
// for example, gives NoPermissionsToReadFile.
long fileErrorCode(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return NSURLErrorFileDoesNotExist;
    case EISDIR:
      return NSURLErrorFileIsDirectory;
    default:
      return NSURLErrorNoPermissionsToReadFile;
  }
}

// Reads at most `limit` + 1 bytes, so a file that grew past the limit shows it.
bool readBounded(int fd, std::string& bytes, std::size_t limit) {
  char buffer[64 * 1024];
  // Stops at end of file or once more than limit bytes are held; EINTR retries the read.
  while (bytes.size() <= limit) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Reads a regular file of at most the body limit into `bytes`; the error code, or 0.
long readFile(int fd, std::string& bytes) {
  struct stat info {};
  // Sockets, FIFOs and devices are refused; a directory passes here only to get its own code.
  if (fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
    return NSURLErrorNoPermissionsToReadFile;
  if (S_ISDIR(info.st_mode)) return NSURLErrorFileIsDirectory;
  // Refuses a file that is already too large without reading it.
  if (static_cast<std::uint64_t>(info.st_size) > HTTPTransport::kMaximumBodySize)
    return NSURLErrorDataLengthExceedsMaximum;
  if (!readBounded(fd, bytes, HTTPTransport::kMaximumBodySize)) return NSURLErrorNoPermissionsToReadFile;
  // The file may have grown while read.
  if (bytes.size() > HTTPTransport::kMaximumBodySize) return NSURLErrorDataLengthExceedsMaximum;
  return 0;
}

}  // namespace

std::optional<std::string> NSURLConnection::sendSynchronousRequest(const std::shared_ptr<NSURLRequest>& request,
                                                                   std::shared_ptr<NSURLResponse>* response,
                                                                   std::optional<NSError>* error) {
  Loaded loaded = load(request);
  // Null out-parameters are skipped.
  if (response) *response = loaded.response;
  if (error) *error = loaded.error;
  return std::move(loaded.data);
}

NSURLConnection::Loaded NSURLConnection::load(const std::shared_ptr<NSURLRequest>& request) {
  if (!request || !request->URL()) return failure(NSURLErrorUnsupportedURL, "unsupported URL: (none)");
  if (request->URL()->isFileURL()) return loadFile(request->URL());
  HTTPTransport::Response reply = HTTPTransport::sendSynchronously(transportRequest(*request));
  Loaded loaded;
  // A response exists whenever a reply arrived, even with a failing status, but data only when
  // there is no error: a 500 yields a response and an error, and no data.
  if (reply.transportError == 0)
    loaded.response = std::make_shared<NSURLResponse>(request->URL(), reply.status, reply.contentType);
  loaded.error = HTTPTransport::failureOf(reply);
  if (!loaded.error) loaded.data = std::move(reply.body);
  return loaded;
}

HTTPTransport::Request NSURLConnection::transportRequest(const NSURLRequest& request) {
  HTTPTransport::Request sent;
  sent.method = request.HTTPMethod();
  sent.url = request.URL() ? request.URL()->absoluteString() : "";
  sent.timeout = request.timeoutInterval();
  for (const auto& [name, value] : request.allHTTPHeaderFields())
    if (isSafeHeader(name, value)) sent.headers.push_back(name + ": " + value);
  return sent;
}

NSURLConnection::Loaded NSURLConnection::loadFile(const std::shared_ptr<NSURL>& url) {
  std::string path = url->path();
  // Non-blocking, so a FIFO planted under the name cannot hold the thread.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return failure(fileErrorCode(errno), "cannot open " + path);
  std::string bytes;
  long code = readFile(fd, bytes);
  // Closed before the result is checked, so every path releases the descriptor.
  close(fd);
  if (code != 0) return failure(code, "cannot read " + path);
  // A file response has status 0 and no content type.
  return {std::move(bytes), std::make_shared<NSURLResponse>(url, 0, ""), std::nullopt};
}
