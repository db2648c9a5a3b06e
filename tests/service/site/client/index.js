// The home page: the welcome area, its buttons and the release note.
"use strict";

// The last release note the program announced: {version, lastVersion}.
window.zefaReleaseNote = null;

// Run by the program after the home page has loaded, once per installed
// version: shows what is new in `version`; `lastVersion` is the version the
// user had before (empty on a first start).
function updateNote(version, lastVersion) {
    version = version === undefined || version === null ? "" : String(version);
    lastVersion = lastVersion === undefined || lastVersion === null ? "" : String(lastVersion);
    ZefaSite.record("updateNote", [version, lastVersion]);
    window.zefaReleaseNote = { version: version, lastVersion: lastVersion };
    document.getElementById("releaseNoteTitle").textContent =
        version ? "ZEFA 已更新到 " + version : "ZEFA 已更新到新版本";
    document.getElementById("releaseNoteFrom").textContent =
        lastVersion ? "上一个版本：" + lastVersion : "欢迎使用新版本，看看有哪些变化";
    document.getElementById("releaseNote").hidden = false;
}

(function () {
    function hideNote() {
        document.getElementById("releaseNote").hidden = true;
    }
    document.getElementById("releaseNoteClose").addEventListener("click", hideNote);
    document.getElementById("releaseNoteOk").addEventListener("click", hideNote);

    // "立即修图" opens the editor, empty; outside the program it leads to the
    // gallery instead.
    document.getElementById("startEditing").addEventListener("click", () => {
        if (!ZefaSite.call("clickedRefreshBtn"))
            ZefaSite.switchTo("gallery");
    });
    document.getElementById("browseGallery").addEventListener("click", () => ZefaSite.switchTo("gallery"));
    document.getElementById("contactLink").addEventListener("click", () => ZefaSite.call("clickedShowAPPWebBtn"));
    document.getElementById("siteLink").addEventListener("click", () => ZefaSite.call("clickedHomePageBtn"));

    // Three sample photos, one of each kind, fanned out beside the welcome.
    fetch("gallery.json")
        .then((reply) => reply.json())
        .then((gallery) => {
            const art = document.getElementById("heroArt");
            for (const group of ["scenery", "portrait", "animal"]) {
                const photo = gallery.photos.find((p) => p.group === group);
                if (!photo)
                    continue;
                const frame = ZefaSite.element("figure", "hero-photo hero-" + group);
                const picture = ZefaSite.element("div", "frame");
                const image = ZefaSite.element("img");
                image.src = photo.thumbnail;
                image.alt = photo.title;
                picture.append(image);
                frame.append(picture, ZefaSite.element("figcaption", "", photo.categoryName + " · " + photo.title));
                art.append(frame);
            }
        })
        .catch(() => {});
})();
