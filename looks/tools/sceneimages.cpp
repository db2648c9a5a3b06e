#include "sceneimages.h"

#include "looks/colourspace.h"

#include <algorithm>
#include <cmath>

using namespace zefa::looks;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Deterministic value noise in -1..1: a hashed lattice, smoothly
// interpolated, so textures are the same in every run.
double hashNoise(int x, int y)
{
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 32767.5 - 1.0;
}

double valueNoise(double x, double y)
{
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const double fx = x - ix;
    const double fy = y - iy;
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double a = hashNoise(ix, iy) + (hashNoise(ix + 1, iy) - hashNoise(ix, iy)) * sx;
    const double b = hashNoise(ix, iy + 1) + (hashNoise(ix + 1, iy + 1) - hashNoise(ix, iy + 1)) * sx;
    return a + (b - a) * sy;
}

double fractalNoise(double x, double y)
{
    return 0.55 * valueNoise(x, y) + 0.3 * valueNoise(2.1 * x, 2.1 * y) + 0.15 * valueNoise(4.3 * x, 4.3 * y);
}

Rgb mix(const Rgb &a, const Rgb &b, double t)
{
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

Rgb scale(const Rgb &a, double k)
{
    return {a[0] * k, a[1] * k, a[2] * k};
}

// Linear light from 8-bit sRGB.
Rgb lin(int r, int g, int b)
{
    return srgbDecode(Rgb{r / 255.0, g / 255.0, b / 255.0});
}

void put(cv::Mat &img, int x, int y, const Rgb &linear)
{
    const Rgb e = srgbEncode(linear);
    auto to8 = [](double v) { return cv::saturate_cast<uchar>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    img.at<cv::Vec3b>(y, x) = {to8(e[2]), to8(e[1]), to8(e[0])};
}

}  // namespace

cv::Mat SceneImages::gradients(int w, int h)
{
    cv::Mat img(h, w, CV_8UC3);
    const int hueRows = h * 50 / 100;
    const int greyRows = h * 12 / 100;
    const int chromaRows = h * 24 / 100;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double u = x / double(w - 1);
            Rgb c;
            if (y < hueRows) {
                // Hue across, lightness down, at a moderate chroma.
                const double v = y / double(hueRows - 1);
                const double L = 0.92 - 0.62 * v;
                c = gamutMap(fromLch(L, 0.13 * std::sin(kPi * std::min(1.0, L * 1.1)), 360.0 * u));
            } else if (y < hueRows + greyRows) {
                const double e = std::floor(u * 255.999) / 255.0;
                c = srgbDecode(Rgb{e, e, e});
            } else if (y < hueRows + greyRows + chromaRows) {
                // Three chroma ramps: skin-orange, green, blue.
                const int band = (y - hueRows - greyRows) * 3 / chromaRows;
                const double hues[] = {55.0, 135.0, 255.0};
                const double Ls[] = {0.72, 0.65, 0.55};
                c = gamutMap(fromLch(Ls[band], 0.2 * u, hues[band]));
            } else {
                // A clear sky: deep blue overhead to a pale horizon.
                const double v = (y - hueRows - greyRows - chromaRows) / double(h - hueRows - greyRows - chromaRows);
                c = mix(lin(40, 90, 170), lin(200, 215, 230), 0.4 * u + 0.6 * v);
            }
            put(img, x, y, c);
        }
    }
    return img;
}

cv::Mat SceneImages::portrait(int w, int h)
{
    cv::Mat img(h, w, CV_8UC3);
    struct Face {
        double cx, cy, r;
        Rgb skin;
        Rgb hair;
    };
    const double s = std::min(w, h);
    const Face faces[] = {
        {0.2 * w, 0.56 * h, 0.22 * s, lin(236, 200, 182), lin(120, 80, 40)},
        {0.5 * w, 0.52 * h, 0.3 * s, lin(205, 150, 120), lin(40, 28, 22)},
        {0.8 * w, 0.56 * h, 0.22 * s, lin(125, 82, 60), lin(18, 14, 12)},
    };
    // Light from the upper left, slightly warm; fill from the right, cool.
    const double lx = -0.45, ly = -0.55, lz = 0.7;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Backdrop: a blue-grey studio paper with a soft light fall-off.
            const double d = std::hypot(x / double(w) - 0.45, y / double(h) - 0.35);
            Rgb c = scale(lin(120, 135, 150), 1.25 - 0.9 * d);
            for (const Face &f : faces) {
                const double nx = (x - f.cx) / f.r;
                const double ny = (y - f.cy) / (f.r * 1.25);
                const double rr = nx * nx + ny * ny;
                if (rr >= 1.0)
                    continue;
                const double nz = std::sqrt(1.0 - rr);
                const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
                const double fill = std::max(0.0, -nx * 0.6 + nz * 0.5);
                // Half vector for a soft specular sheen.
                double hx = lx, hy = ly, hz = lz + 1.0;
                const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
                hx /= hn; hy /= hn; hz /= hn;
                const double spec = std::pow(std::max(0.0, nx * hx + ny * hy + nz * hz), 40.0);
                Rgb skin = f.skin;
                // Warmer, redder terminator: light scattered under the skin.
                const double term = std::exp(-std::pow((diffuse - 0.12) / 0.12, 2.0));
                skin = mix(skin, {skin[0] * 1.05, skin[1] * 0.8, skin[2] * 0.7}, 0.5 * term);
                c = {skin[0] * (0.08 + 1.0 * diffuse + 0.18 * fill) + 0.25 * spec,
                     skin[1] * (0.08 + 1.0 * diffuse + 0.2 * fill) + 0.24 * spec,
                     skin[2] * (0.08 + 1.0 * diffuse + 0.24 * fill) + 0.23 * spec};
                // Hair over the top of the head.
                if (ny < -0.45 + 0.15 * std::sin(nx * 4.0)) {
                    const double strand = 0.8 + 0.2 * valueNoise(x * 0.9, y * 0.08);
                    c = scale(f.hair, (0.25 + diffuse) * strand);
                }
                // Eyes and lips.
                for (double ex : {-0.35, 0.35}) {
                    if (std::hypot(nx - ex, (ny + 0.05) * 2.2) < 0.14)
                        c = std::hypot(nx - ex, (ny + 0.05) * 2.2) < 0.07 ? scale(lin(40, 30, 25), 0.8) : lin(225, 225, 220);
                }
                if (std::hypot(nx / 0.32, (ny - 0.48) / 0.09) < 1.0)
                    c = scale(lin(180, 70, 80), 0.35 + 0.8 * diffuse);
            }
            put(img, x, y, c);
        }
    }
    return img;
}

cv::Mat SceneImages::landscape(int w, int h)
{
    cv::Mat img(h, w, CV_8UC3);
    const double horizon = 0.52;
    const double sunX = 0.78, sunY = 0.36;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double u = x / double(w);
            const double v = y / double(h);
            // Sky: deep blue overhead, pale and warm towards the horizon and
            // the sun, with a few soft clouds.
            const double t = std::clamp(v / horizon, 0.0, 1.0);
            Rgb c = mix(lin(45, 100, 185), lin(205, 205, 200), std::pow(t, 1.6));
            const double sd = std::hypot((u - sunX) * 1.6, v - sunY);
            c = mix(c, lin(255, 215, 160), 0.75 * std::exp(-sd * 7.0));
            if (sd < 0.035)
                c = lin(255, 252, 240);
            const double cloud = std::clamp(fractalNoise(u * 6.0, v * 14.0) * 1.4 - 0.25, 0.0, 1.0) * (1.0 - t);
            c = mix(c, lin(245, 245, 245), 0.8 * cloud);

            // Far mountains, hazy and blue; nearer ones darker and greener.
            const double far = 0.40 + 0.05 * std::sin(u * 9.0) + 0.03 * std::sin(u * 23.0 + 1.0) + 0.01 * valueNoise(u * 60, 0);
            const double mid = 0.47 + 0.04 * std::sin(u * 6.0 + 2.0) + 0.02 * std::sin(u * 17.0);
            if (v > far)
                c = mix(lin(110, 130, 160), lin(170, 180, 195), 0.5 - (v - far) * 2.0);
            if (v > mid)
                c = mix(lin(60, 90, 80), lin(110, 130, 120), 0.4 + 0.3 * fractalNoise(u * 20, v * 20));

            // Hills: lit slopes yellow-green, shaded ones deep green.
            const double hill = 0.56 + 0.05 * std::sin(u * 5.0 + 0.5) + 0.015 * fractalNoise(u * 15, 3.0);
            if (v > hill) {
                const double slope = std::cos(u * 5.0 + 0.5);
                const double lit = std::clamp(0.55 + 0.45 * slope + 0.25 * fractalNoise(u * 30, v * 30), 0.0, 1.0);
                c = mix(lin(30, 60, 25), lin(140, 175, 60), lit);
                c = scale(c, 0.85 + 0.3 * fractalNoise(u * 80, v * 80) * 0.5);
            }
            // A lake reflecting the sky, darker and bluer.
            const double lakeTop = 0.72;
            if (v > lakeTop && v < 0.84 && std::fabs(u - 0.35) < 0.28 - (v - lakeTop) * 0.8) {
                // Pale sky reflected at the far shore, deep water nearer.
                const double depth = (v - lakeTop) / 0.12;
                c = mix(lin(150, 175, 205), lin(35, 80, 115), std::sqrt(depth));
                c = scale(c, 0.9 + 0.1 * valueNoise(u * 200, v * 600));
            }
            // A small house with a red roof and a white wall.
            if (u > 0.68 && u < 0.76 && v > 0.66 && v < 0.74)
                c = v < 0.695 ? lin(170, 45, 35) : (u < 0.7 ? lin(150, 140, 130) : lin(225, 220, 205));
            // Foreground field of flowers: yellow and red dots on dark grass.
            if (v > 0.86) {
                c = mix(lin(40, 70, 25), lin(90, 120, 40), 0.5 + 0.5 * fractalNoise(u * 40, v * 40));
                const double n = valueNoise(u * 140, v * 90);
                if (n > 0.55)
                    c = u < 0.5 ? lin(240, 200, 40) : lin(210, 40, 35);
                else if (n < -0.6)
                    c = lin(230, 130, 160);
            }
            put(img, x, y, c);
        }
    }
    return img;
}
