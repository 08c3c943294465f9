#include "platform/foundation/NSJSONSerialization.h"

namespace NSJSONSerialization {

namespace {

// nlohmann's own tree builder, stopped (a parse failure) when an array or
// object would open past maximumDepth. The parser keeps its nesting on the
// heap, so a hostile text costs no stack before it is refused.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  using Builder = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

  explicit DepthLimitedBuilder(nlohmann::json& tree) : Builder(tree, /*allow_exceptions=*/false) {}

  bool start_object(std::size_t size) { return enter() && Builder::start_object(size); }
  bool start_array(std::size_t size) { return enter() && Builder::start_array(size); }
  bool end_object() {
    --depth_;
    return Builder::end_object();
  }
  bool end_array() {
    --depth_;
    return Builder::end_array();
  }

 private:
  bool enter() { return ++depth_ <= kMaximumDepth; }

  std::size_t depth_ = 0;
};

}  // namespace

std::optional<nlohmann::json> JSONObjectWithData(std::string_view data) {
  nlohmann::json parsed;
  DepthLimitedBuilder builder(parsed);
  bool complete = nlohmann::json::sax_parse(data, &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                                            /*ignore_comments=*/false);
  if (!complete || !(parsed.is_object() || parsed.is_array())) return std::nullopt;
  return parsed;
}

std::string prettyPrintedData(const nlohmann::json& object) {
  return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace NSJSONSerialization
