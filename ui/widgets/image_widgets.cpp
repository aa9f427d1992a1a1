/*
 * Draws decoded images and drives their loading. RawImage pushes its arguments into a RenderImage
 * on creation and on each update. ImageState resolves the provider whenever it changes, either
 * through the shared image cache directly or, for a file with a loading view, by reading one chunk
 * per frame on the scheduler's worker and decoding once the whole file is in. A generation counter
 * and a shared alive flag let late worker replies and frame callbacks drop out once the source
 * changes or the state is destroyed.
 */
#include "ui/widgets/image_widgets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "ui/painting/image_cache.h"
#include "ui/painting/platform.h"
#include "ui/scheduler/frame_scheduler.h"
#include "ui/widgets/build_owner.h"
#include "ui/widgets/inherited_widgets.h"
#include "ui/widgets/semantics.h"

namespace velmora::ui {

std::unique_ptr<RenderBox> RawImage::create_render_object(BuildContext& context) const {
  // The box is built with the image, then every setter runs through update_render_object, so
  // creation and updates cannot disagree.
  auto r = std::make_unique<RenderImage>(args.image);
  update_render_object(context, *r);
  return r;
}

void RawImage::update_render_object(BuildContext&, RenderBox& rb) const {
  auto& r = static_cast<RenderImage&>(rb);
  r.set_image(args.image);
  r.set_width(args.width);
  r.set_height(args.height);
  r.set_scale(args.scale);
  r.set_fit(args.fit);
  r.set_alignment(args.alignment);
  r.set_opacity(args.opacity);
}

namespace {

// A file read in chunks on the background worker; the worker touches only this.
struct FileRead {
  std::filesystem::path path;
  std::ifstream in;
  std::vector<std::uint8_t> bytes;
  std::int64_t total = 0;
  bool failed = false;
  bool finished = false;

  // Opens the file on the first call, then appends up to 1 MiB per call and trims bytes to what
  // gcount reports. For example, a 2.5 MiB file takes three calls: 1 MiB, 1 MiB, then 0.5 MiB, and
  // the third hits end of file.
  void read_chunk() {
    if (!in.is_open()) {
      in.open(path, std::ios::binary);
      if (!in) {
        failed = true;
        return;
      }
    }
    constexpr std::size_t kChunk = std::size_t(1) << 20;
    const std::size_t at = bytes.size();
    bytes.resize(at + kChunk);
    in.read(reinterpret_cast<char*>(bytes.data() + at), std::streamsize(kChunk));
    bytes.resize(at + std::size_t(in.gcount()));
    // End of file is tested first because a short last read also sets failbit. Any other stream
    // failure marks the read failed.
    if (in.eof()) {
      finished = true;
    } else if (!in) {
      failed = true;
    }
  }
};

class ImageState : public State<ImageView> {
 public:
  void init_state() override { resolve(); }
  void did_update_widget(const Widget& old) override {
    const auto& o = static_cast<const ImageView&>(old);
    // The source counts as unchanged when the pointer is the same, or when both are set and
    // compare equal, so an equal new provider does not restart loading.
    bool same = o.args.image == widget().args.image ||
                (o.args.image && widget().args.image && *o.args.image == *widget().args.image);
    if (!same) resolve();
  }
  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    // The error view is used only when nothing decoded and an error code is set. Without an
    // error_builder, a failed image still builds an empty RawImage.
    if (!result_.image && result_.error != 0 && a.error_builder)
      return a.error_builder(context, result_.error);
    // The scale is fixed at 1.0 and the opacity keeps its default.
    WidgetPtr view = make<RawImage>({result_.image, a.width, a.height, 1.0, a.fit, a.alignment});
    if (!a.exclude_from_semantics) {
      view = make<Semantics>({.label = a.semantic_label, .image = true, .child = view});
    }
    // The loading builder wraps the view, semantics included, on every build. It gets nullopt
    // progress when no chunked read is running.
    if (a.loading_builder) view = a.loading_builder(context, view, progress_);
    return view;
  }

 private:
  void resolve() {
    // Bumping the generation first makes any read still in flight for the old source ignore its
    // result.
    ++generation_;
    result_ = {};
    progress_.reset();
    const auto& a = widget().args;
    BuildOwner* owner = context().owner();
    // With no provider, owner or cache, the error is VUI_ERR_INVALID_ARGUMENT and no read starts.
    if (!a.image || !owner || !owner->images) {
      result_.error = VUI_ERR_INVALID_ARGUMENT;
      return;
    }
    // A chunked read needs a loading view, a scheduler and a platform, and applies only to file
    // providers. A result already in the cache is used at once, with no progress.
    if (a.loading_builder && owner->scheduler && owner->platform) {
      if (auto* file = dynamic_cast<const FileImage*>(a.image.get())) {
        if (auto kept = owner->images->find(file->cache_key())) {
          result_ = *kept;
          return;
        }
        if (start_read(*file)) return;
      }
    }
    result_ = owner->images->resolve(*a.image);
  }

  // Starts reading the file on the worker; false when that cannot start (the file is then
  // read at once, which also reports a missing one).
  bool start_read(const FileImage& file) {
    BuildOwner* owner = context().owner();
    auto read = std::make_shared<FileRead>();
    const std::string path = file.file_path(*owner->platform);
    // Converting to u8string makes filesystem::path take the bytes as UTF-8 rather than in the
    // native narrow encoding.
    read->path = std::filesystem::path(std::u8string(path.begin(), path.end()));
    std::error_code ec;
    const auto size = std::filesystem::file_size(read->path, ec);
    // When the size cannot be read, resolve falls through to the cache's own resolve, which
    // reports the failure.
    if (ec) return false;
    read->total = std::int64_t(size);
    if (!post_chunk(read, generation_)) return false;
    // Progress starts at 0 of the file's size, so the first loading view already knows the total.
    progress_ = ImageChunkEvent{0, read->total};
    return true;
  }

  bool post_chunk(const std::shared_ptr<FileRead>& read, int generation) {
    std::weak_ptr<bool> alive = alive_;
    // Only the shared FileRead goes to the worker. The reply holds a weak alive pointer and is
    // dropped once the state is destroyed.
    return context().owner()->scheduler->post_work([read] { read->read_chunk(); },
                                                   [this, alive, read, generation] {
                                                     if (!alive.lock()) return;
                                                     chunk_done(read, generation);
                                                   });
  }

  void chunk_done(const std::shared_ptr<FileRead>& read, int generation) {
    if (generation != generation_) return;  // the source changed meanwhile
    BuildOwner* owner = context().owner();
    const auto& provider = *widget().args.image;
    if (read->failed) {
      progress_.reset();
      result_ = {nullptr, VUI_ERR_IO};
    } else if (read->finished) {
      progress_.reset();
      result_ = decode_image_bytes(*owner->platform, read->bytes.data(), read->bytes.size(),
                                   provider.target_width, provider.target_height);
      // Whatever decode_image_bytes returns is stored under the file's cache key, so the next
      // resolve of the same file finds it.
      owner->images->put(provider.cache_key(), result_);
    } else {
      const auto loaded = std::int64_t(read->bytes.size());
      // The expected total is never below what has been read. For example, a file sized at 3 MiB
      // that has already yielded 4 MiB reports 4 of 4.
      progress_ = ImageChunkEvent{loaded, std::max(read->total, loaded)};
      // The next chunk after this frame, so the loading view gets to show the progress.
      std::weak_ptr<bool> alive = alive_;
      owner->scheduler->add_post_frame_callback([this, alive, read, generation] {
        if (!alive.lock() || generation != generation_) return;
        // When the worker will not take the next chunk, the chunk is read here synchronously and
        // handled at once, which keeps the chain going.
        if (!post_chunk(read, generation)) {
          read->read_chunk();
          chunk_done(read, generation);
        }
      });
    }
    // Every outcome rebuilds, including the middle chunks, so the loading view follows the
    // progress.
    set_state();
  }

  ImageResult result_;
  std::optional<ImageChunkEvent> progress_;
  int generation_ = 0;
  // Callbacks hold only weak copies of this flag, which expire when the state is destroyed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<StateBase> ImageView::create_state() const {
  return std::make_unique<ImageState>();
}

}  // namespace velmora::ui
