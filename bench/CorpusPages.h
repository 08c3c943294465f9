#pragma once

#include <httplib.h>

#include <string>
#include <vector>

// The sample corpus as an endless search endpoint: any keyword, type and
// start gets ten hits, so every type holds as many pages as a benchmark asks.
class CorpusPages {
 public:
  struct Record {
    std::string title, content, url;
  };

  // Read once from the resources' sample-corpus.json.
  static const CorpusPages& shared();

  // The corpus's records repeated without end.
  const Record& at(long long index) const { return records_[static_cast<std::size_t>(index) % records_.size()]; }

  // Registers GET /uds/GwebSearch: ten records from the asked start.
  void mount(httplib::Server& server) const;

 private:
  CorpusPages();

  std::vector<Record> records_;
};
