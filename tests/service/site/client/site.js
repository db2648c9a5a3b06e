// What the home and gallery pages share: the bridge to the program (the
// object "qtui" on the web channel), the sample account, the page header,
// the record of the page functions the program called, and small helpers.
//
// Page functions the program runs as script: toLogin() and toLogout() here,
// updateNote(version, lastVersion) on the home page (index.js). Each call is
// kept in window.zefaPageCalls and posted to /api/client/page-call, so the
// service's request log holds it too.
"use strict";

window.zefaPageCalls = [];

const ZefaSite = (function () {
    const accountKey = "zefa.sampleAccount";
    const sampleAccount = { name: "光影旅人", num: "1280", userId: "100001" };
    const helpUrl = "https://zefa.example.com/help/getting-started";
    const page = document.body.dataset.page; // "index" or "gallery"

    // ---- the bridge ------------------------------------------------------

    let bridge = null;
    const waiting = [];

    // Calls a slot of the program once the channel is up; calls made before
    // that are queued in order. Returns false outside the program.
    function call(slot, ...args) {
        if (!inClient())
            return false;
        const send = (qtui) => {
            if (typeof qtui[slot] === "function")
                qtui[slot](...args);
            else
                console.warn("qtui has no slot " + slot);
        };
        if (bridge)
            send(bridge);
        else
            waiting.push(send);
        return true;
    }

    function inClient() {
        return typeof qt !== "undefined" && qt.webChannelTransport !== undefined;
    }

    function connect() {
        if (!inClient()) {
            document.body.classList.add("outside-client");
            return;
        }
        new QWebChannel(qt.webChannelTransport, (channel) => {
            bridge = channel.objects.qtui;
            if (!bridge) {
                console.warn("the web channel carries no qtui object");
                return;
            }
            while (waiting.length)
                waiting.shift()(bridge);
            reportUser();
        });
    }

    // ---- the sample account ------------------------------------------------

    function account() {
        try {
            const stored = JSON.parse(localStorage.getItem(accountKey) || "null");
            return stored && typeof stored.name === "string" ? stored : null;
        } catch (e) {
            return null;
        }
    }

    function absolute(path) {
        return new URL(path, location.href).href;
    }

    // Tells the program who is logged in: four empty strings for nobody.
    function reportUser() {
        const user = account();
        if (user)
            call("recieveJsMessageUser", absolute("/pictures/avatar.png"), user.name, user.num, user.userId);
        else
            call("recieveJsMessageUser", "", "", "", "");
    }

    function signIn() {
        localStorage.setItem(accountKey, JSON.stringify(sampleAccount));
        renderAccount();
        reportUser();
    }

    function signOut() {
        localStorage.removeItem(accountKey);
        renderAccount();
        reportUser();
    }

    // The page's own logout: the program reloads both pages afterwards.
    function logoutFromPage() {
        localStorage.removeItem(accountKey);
        renderAccount();
        if (!call("recieveJsToLogout", "1"))
            reportUser();
    }

    // ---- record of the program's calls -------------------------------------

    function record(name, args) {
        const entry = { page: page, name: name, args: args };
        window.zefaPageCalls.push(entry);
        fetch("/api/client/page-call", {
            method: "POST",
            headers: { "Content-Type": "application/json" },
            body: JSON.stringify(entry),
            keepalive: true,
        }).catch(() => {});
    }

    // ---- header ---------------------------------------------------------------

    function element(tag, className, text) {
        const node = document.createElement(tag);
        if (className)
            node.className = className;
        if (text !== undefined)
            node.textContent = text;
        return node;
    }

    function switchTo(target) {
        if (target === page)
            return;
        if (!call("recieveJsToChangeWebView", target))
            location.href = target + ".html" + location.search;
    }

    function openHelp() {
        if (!call("recieveJsToJumpUrl", helpUrl))
            window.open(helpUrl, "_blank", "noopener");
    }

    function renderHeader() {
        const header = document.getElementById("topbar");
        const brand = element("div", "brand");
        const mark = element("img", "brand-mark");
        mark.src = "icon.png";
        mark.alt = "";
        brand.append(mark, element("span", "brand-name", "ZEFA"), element("span", "brand-tag", "智能修图"));
        const nav = element("nav", "nav");
        for (const [target, label] of [["index", "首页"], ["gallery", "图库"]]) {
            const link = element("button", "nav-link" + (target === page ? " active" : ""), label);
            link.type = "button";
            link.id = "nav-" + target;
            link.addEventListener("click", () => switchTo(target));
            nav.append(link);
        }
        const help = element("button", "nav-link help-link", "使用帮助");
        help.type = "button";
        help.id = "helpLink";
        help.append(element("span", "external", "↗"));
        help.addEventListener("click", openHelp);
        nav.append(help);
        const accountArea = element("div", "account");
        accountArea.id = "account";
        header.append(brand, nav, accountArea);
        renderAccount();
    }

    function renderAccount() {
        const area = document.getElementById("account");
        if (!area)
            return;
        area.textContent = "";
        const user = account();
        if (!user) {
            const login = element("button", "btn btn-outline btn-small", "登录/注册");
            login.type = "button";
            login.id = "loginButton";
            login.addEventListener("click", signIn);
            area.append(login);
        } else {
            const avatar = element("img", "avatar");
            avatar.src = "/pictures/avatar.png";
            avatar.alt = "";
            const name = element("span", "user-name", user.name);
            const logout = element("button", "btn btn-quiet btn-small", "退出登录");
            logout.type = "button";
            logout.id = "logoutButton";
            logout.addEventListener("click", logoutFromPage);
            area.append(avatar, name, logout);
        }
        document.body.classList.toggle("signed-in", !!user);
    }

    // ---- toast ----------------------------------------------------------------

    let toastTimer = 0;
    function toast(text) {
        let node = document.getElementById("toast");
        if (!node) {
            node = element("div", "toast");
            node.id = "toast";
            document.body.append(node);
        }
        node.textContent = text;
        node.classList.add("shown");
        clearTimeout(toastTimer);
        toastTimer = setTimeout(() => node.classList.remove("shown"), 2600);
    }

    // Another page of this site logged in or out: show the same account.
    window.addEventListener("storage", (event) => {
        if (event.key === accountKey || event.key === null)
            renderAccount();
    });

    renderHeader();
    connect();

    return { page, call, absolute, record, signIn, signOut, element, switchTo, toast };
})();

// Run by the program from its login button: log the sample account in.
function toLogin() {
    ZefaSite.record("toLogin", []);
    ZefaSite.signIn();
}

// Run by the program from its account popup: log out.
function toLogout() {
    ZefaSite.record("toLogout", []);
    ZefaSite.signOut();
}
