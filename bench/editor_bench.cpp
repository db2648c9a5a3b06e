// Benchmarks of the editor's work, with the product's own looks.
//
//   editor_bench --benchmark_filter=PreviewRender   three looks on a 1200 × 800 preview, shown
//                                                   in the large (/1) or small (/0) window
//   editor_bench --benchmark_filter=ShowPreview     showing a rendered preview alone, /1 and /0
//   editor_bench --benchmark_filter=Thumbnails      a category's 20 look thumbnails
//   editor_bench --benchmark_filter=OpenPhoto       a 24-megapixel JPEG up to the preview shown
//   editor_bench --benchmark_filter=MakePreview     the preview and the thumbnail source of a
//                                                   24-megapixel photo (/6000: 6000 × 4000, a
//                                                   whole ratio; /5472: 5472 × 3648), on one
//                                                   core (/1) or on all of them (/0)
//   editor_bench --benchmark_filter=FullSave        a 24-megapixel save, three looks, two crops
//
// Every look is parsed from its file on every call, as in the program. The
// looks are copied from the build (looks/) under the names the program looks
// up ("<n>.CUBE"), into a private folder removed at exit. FullSave reports
// its peak resident memory above the memory in use when it starts, in
// buffers of the photo's size ("peak_buffers").
#include "app/editor/displayimage.h"
#include "app/editor/loadedphoto.h"
#include "app/editor/lookchain.h"
#include "app/editor/lookthumbnails.h"
#include "app/editor/picturearea.h"
#include "app/editor/previewsize.h"
#include "app/editor/savedpicturefile.h"
#include "app/editor/savereplay.h"
#include "benchsupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPhotoCols = 6000;
constexpr int kPhotoRows = 4000;

// The product's looks under the program's file names, and the photos.
class EditorBenchFiles {
public:
    EditorBenchFiles()
    {
        const fs::path looks = ZEFA_BENCH_LOOKS_DIR;
        for (int category = 0; category < 6; ++category) {
            const fs::path to = fs::path(m_folder.path()) / "ZEFA" / std::to_string(category);
            fs::create_directories(to);
            for (int n = 0; n < 20; ++n) {
                fs::copy_file(looks / std::to_string(category) / (std::to_string(n) + ".cube"),
                    to / (std::to_string(n) + ".CUBE"));
            }
        }
    }

    QString lutFolder() const { return QString::fromStdString(m_folder.path() + "/ZEFA"); }
    const std::string &folder() const { return m_folder.path(); }
    std::string path(const std::string &name) const { return m_folder.path() + "/" + name; }

    // A 24-megapixel camera-like JPEG (quality 95), written once.
    const std::string &photoJpeg()
    {
        if (m_photoJpeg.empty()) {
            const std::string file = path("DSC_0001.jpg");
            if (!cv::imwrite(file, bench::photo(kPhotoRows, kPhotoCols), {cv::IMWRITE_JPEG_QUALITY, 95}))
                throw std::runtime_error("cannot write the benchmark photo");
            m_photoJpeg = file;
        }
        return m_photoJpeg;
    }

private:
    bench::PrivateFolder m_folder{"editor-bench"};
    std::string m_photoJpeg;
};

EditorBenchFiles &files()
{
    static EditorBenchFiles instance;
    return instance;
}

LookSelection threeLooks()
{
    LookSelection looks;
    looks.category = 4;
    looks.ids = {{0, 2, 5}}; // 0.CUBE, 6.CUBE, 13.CUBE
    looks.strengths = {{80, 60, 70}};
    return looks;
}

// Argument 1: the large window's picture area, 0: the small one (the picture
// scaled down to fit).
void BM_PreviewRender(benchmark::State &state)
{
    const cv::Mat preview = bench::photo(800, 1200);
    const QString folder = files().lutFolder();
    const LookSelection looks = threeLooks();
    const QSize area = pictureArea(state.range(0) != 0);
    if (renderLookChain(preview, looks, folder).empty()) {
        state.SkipWithError("the chain gave nothing");
        return;
    }
    for (auto _ : state) {
        const cv::Mat shown = renderLookChain(preview, looks, folder);
        // What the window's showMat then puts on the picture label.
        const QPixmap pixmap = fittedPixmap(shown, area);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}
BENCHMARK(BM_PreviewRender)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Showing a rendered 1200 × 800 preview alone (showMat): argument 1 the large
// window, 0 the small one.
void BM_ShowPreview(benchmark::State &state)
{
    const cv::Mat preview = bench::photo(800, 1200);
    const QSize area = pictureArea(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(fittedPixmap(preview, area).cacheKey());
}
BENCHMARK(BM_ShowPreview)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Thumbnails(benchmark::State &state)
{
    const cv::Mat thumbSource = makeThumbSource(bench::photo(800, 1200));
    const QString folder = files().lutFolder();
    for (auto _ : state) {
        const std::vector<LookThumbnail> thumbnails = renderLookThumbnails(thumbSource, 2, folder);
        // The buttons' pictures are made in order on the calling thread.
        for (const LookThumbnail &thumbnail : thumbnails) {
            if (thumbnail.present)
                benchmark::DoNotOptimize(QPixmap::fromImage(toDisplayImage(thumbnail.image)).cacheKey());
        }
    }
}
BENCHMARK(BM_Thumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenPhoto(benchmark::State &state)
{
    const QString path = QString::fromStdString(files().photoJpeg());
    for (auto _ : state) {
        const LoadedPhoto photo = loadPhoto(path);
        if (!photo.isLoaded()) {
            state.SkipWithError("the photo could not be opened");
            return;
        }
        // The first picture shown, in the large window.
        const QPixmap shown = fittedPixmap(photo.preview, pictureArea(true));
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}
BENCHMARK(BM_OpenPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scaling a photo already read to the preview and the thumbnail source;
// the first argument is the photo's width, its height two thirds of it. The
// second is the number of threads OpenCV may use, 0 for its default (all
// cores); "threads" reports the number in force.
void BM_MakePreview(benchmark::State &state)
{
    const int cols = int(state.range(0));
    const cv::Mat full = bench::photo(cols * 2 / 3, cols);
    const int defaultThreads = cv::getNumThreads();
    if (state.range(1) > 0)
        cv::setNumThreads(int(state.range(1)));
    state.counters["threads"] = cv::getNumThreads();
    for (auto _ : state) {
        const cv::Mat preview = makePreview(full);
        benchmark::DoNotOptimize(makeThumbSource(preview).data);
    }
    cv::setNumThreads(defaultThreads);
}
BENCHMARK(BM_MakePreview)
    ->ArgsProduct({{6000, 5472}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Resident memory of the process now and at its peak, in bytes; the peak is
// reset by resetPeakMemory().
long statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stol(line.substr(key.size())) * 1024;
    }
    return -1;
}

bool resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

void BM_FullSave(benchmark::State &state)
{
    // The photo as the editor holds it when the save starts.
    const LoadedPhoto photo = loadPhoto(QString::fromStdString(files().photoJpeg()));
    if (!photo.isLoaded()) {
        state.SkipWithError("the photo could not be opened");
        return;
    }
    const LookSelection looks = threeLooks();
    // Two crops on the 1200 × 800 preview keeping 1000 × 660 of it: 69 %.
    const QVector<QRect> crops{QRect(60, 40, 1080, 720), QRect(30, 20, 1000, 660)};
    setting options;
    options.saveDir = files().folder();
    options.fileName = "saved";
    options.format = "JPG";
    const QString lutFolder = files().lutFolder();

    const double buffer = double(photo.full.total() * photo.full.elemSize());
    const long start = statusBytes("VmRSS");
    const bool peakKnown = resetPeakMemory();
    for (auto _ : state) {
        const cv::Mat picture = renderSavedPicture(photo.full, looks, crops, lutFolder);
        QString error;
        if (!writeSavedPicture(picture, options, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    const long peak = statusBytes("VmHWM");
    if (peakKnown && start > 0 && peak > 0)
        state.counters["peak_buffers"] = double(peak - start) / buffer;
    state.counters["kept"] = double(cv::Mat(renderSavedPicture(photo.full, LookSelection(), crops, lutFolder)).total())
        / double(photo.full.total());
}
BENCHMARK(BM_FullSave)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Pixmaps need a GUI application; the offscreen platform's pixmaps are the
// raster pixmaps the program's window uses too.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
