// The gallery page: sample photos to open in the editor, to download one by
// one, or to download as a batch.
//
// The program takes absolute picture addresses and plain file names; a batch
// goes as two lists joined by "|", in the same order.
"use strict";

(function () {
    const grid = document.getElementById("grid");
    const selected = new Set();
    let photos = [];
    let group = "all";

    function visible(photo) {
        return group === "all" || photo.group === group;
    }

    function edit(photo) {
        ZefaSite.call("recieveJsMessageAdjustment", ZefaSite.absolute(photo.picture), photo.name);
    }

    function download(photo) {
        if (ZefaSite.call("recieveJsMessageOpenDirectory", ZefaSite.absolute(photo.picture), photo.name))
            ZefaSite.toast("开始下载：" + photo.name);
    }

    function downloadSelected() {
        const batch = photos.filter((photo) => selected.has(photo.id));
        if (batch.length === 0)
            return;
        const urls = batch.map((photo) => ZefaSite.absolute(photo.picture)).join("|");
        const names = batch.map((photo) => photo.name).join("|");
        if (ZefaSite.call("recieveJsMessage", urls, names))
            ZefaSite.toast("开始批量下载 " + batch.length + " 张照片");
        selected.clear();
        refreshSelection();
    }

    function toggle(photo) {
        if (selected.has(photo.id))
            selected.delete(photo.id);
        else
            selected.add(photo.id);
        refreshSelection();
    }

    function refreshSelection() {
        for (const card of grid.children) {
            const on = selected.has(card.dataset.id);
            card.classList.toggle("selected", on);
            card.querySelector(".check").setAttribute("aria-checked", on ? "true" : "false");
        }
        const count = selected.size;
        document.getElementById("selectionCount").textContent = count ? "已选 " + count + " 张" : "未选择图片";
        const batch = document.getElementById("batchDownload");
        batch.disabled = count === 0;
        batch.textContent = count ? "批量下载（" + count + "）" : "批量下载";
        const shown = photos.filter(visible);
        const all = shown.length > 0 && shown.every((photo) => selected.has(photo.id));
        document.getElementById("selectAll").textContent = all ? "取消全选" : "全选";
        document.getElementById("photoCount").textContent = "共 " + shown.length + " 张";
    }

    function button(className, text, action) {
        const node = ZefaSite.element("button", className, text);
        node.type = "button";
        node.addEventListener("click", (event) => {
            event.stopPropagation();
            action();
        });
        return node;
    }

    function card(photo) {
        const node = ZefaSite.element("article", "card");
        node.dataset.id = photo.id;
        node.dataset.group = photo.group;
        const frame = ZefaSite.element("div", "card-image");
        const image = ZefaSite.element("img");
        image.src = photo.thumbnail;
        image.alt = photo.title;
        const check = button("check", "", () => toggle(photo));
        check.setAttribute("role", "checkbox");
        check.setAttribute("aria-checked", "false");
        check.setAttribute("aria-label", "选择 " + photo.title);
        frame.append(image, check, ZefaSite.element("span", "tag", photo.categoryName));
        frame.addEventListener("click", () => toggle(photo));
        const actions = ZefaSite.element("div", "card-actions");
        actions.append(button("btn btn-primary btn-small action-edit", "修图", () => edit(photo)),
                       button("btn btn-outline btn-small action-download", "下载", () => download(photo)));
        const body = ZefaSite.element("div", "card-body");
        const fileName = ZefaSite.element("p", "file-name", photo.name);
        fileName.title = photo.name;
        body.append(ZefaSite.element("h3", "", photo.title), actions, fileName);
        node.append(frame, body);
        return node;
    }

    function render() {
        grid.textContent = "";
        for (const photo of photos) {
            const node = card(photo);
            node.hidden = !visible(photo);
            grid.append(node);
        }
        refreshSelection();
    }

    for (const filter of document.querySelectorAll("#filters .filter")) {
        filter.addEventListener("click", () => {
            group = filter.dataset.group;
            for (const other of document.querySelectorAll("#filters .filter"))
                other.classList.toggle("active", other === filter);
            for (const node of grid.children)
                node.hidden = !(group === "all" || node.dataset.group === group);
            refreshSelection();
        });
    }
    document.getElementById("selectAll").addEventListener("click", () => {
        const shown = photos.filter(visible);
        const all = shown.every((photo) => selected.has(photo.id));
        for (const photo of shown) {
            if (all)
                selected.delete(photo.id);
            else
                selected.add(photo.id);
        }
        refreshSelection();
    });
    document.getElementById("batchDownload").addEventListener("click", downloadSelected);

    fetch("gallery.json")
        .then((reply) => {
            if (!reply.ok)
                throw new Error("gallery list: HTTP " + reply.status);
            return reply.json();
        })
        .then((gallery) => {
            photos = gallery.photos;
            render();
            document.body.dataset.galleryReady = "1";
        })
        .catch((error) => {
            console.warn(String(error));
            document.getElementById("galleryError").hidden = false;
            document.body.dataset.galleryReady = "0";
        });
})();
