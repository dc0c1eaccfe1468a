// The welcome page's lists: recent projects and files, read from the IDE
// through the channel object "external" (only the IDE's own pages get it).
"use strict";

// What the page read, for anyone who looks (the IDE's tests do).
window.welcomeState = { ready: false, projects: [], files: [] };

function fileName(path) {
    var parts = path.split("/");
    return parts[parts.length - 1] || path;
}

function folderOf(path) {
    var at = path.lastIndexOf("/");
    return at > 0 ? path.substring(0, at) : "";
}

// "&1 /home/me/site/index.php" -> "/home/me/site/index.php"
function pathOfCaption(caption) {
    return caption.replace(/^&?\S+\s+/, "");
}

function entry(list, path, onClick) {
    var item = document.createElement("li");
    var link = document.createElement("a");
    link.href = "#";
    link.textContent = fileName(path);
    link.title = path;
    link.addEventListener("click", function (event) {
        event.preventDefault();
        onClick();
    });
    var folder = document.createElement("span");
    folder.className = "folder";
    folder.textContent = folderOf(path);
    link.appendChild(folder);
    item.appendChild(link);
    list.appendChild(item);
}

function showCount(id, emptyId, count) {
    document.getElementById(id).textContent = "(" + count + ")";
    document.getElementById(emptyId).hidden = count > 0;
}

// Calls done with the results of count asynchronous reads, in order.
function readAll(count, read, done) {
    var results = new Array(count);
    var left = count;
    if (count === 0) {
        done(results);
        return;
    }
    for (var i = 0; i < count; ++i) {
        (function (index) {
            read(index, function (value) {
                results[index] = value;
                if (--left === 0)
                    done(results);
            });
        })(i);
    }
}

function fill(app) {
    var form = app.MainForm;
    var projectsDone = false, filesDone = false;
    function finished() {
        if (projectsDone && filesDone)
            window.welcomeState.ready = true;
    }
    app.ClosedProjectCount(function (count) {
        readAll(count, function (i, back) { app.ClosedProject(i, back); }, function (paths) {
            var list = document.getElementById("recent-projects");
            paths.forEach(function (path) {
                entry(list, path, function () { app.OpenFile(path); });
            });
            window.welcomeState.projects = paths;
            showCount("project-count", "no-projects", paths.length);
            // The Reopen menu lists the projects, a separator, then the files.
            var reopen = form.FileClosedFilesItem;
            reopen.Count(function (menuCount) {
                readAll(menuCount, function (i, back) { reopen.GetItems(i, back); }, function (items) {
                    var list = document.getElementById("recent-files");
                    var files = [];
                    items.forEach(function (item) {
                        if (!item || item.Caption === "-")
                            return;
                        var path = pathOfCaption(item.Caption);
                        if (paths.indexOf(path) >= 0)
                            return;
                        files.push(path);
                        entry(list, path, function () { item.Click(function () {}); });
                    });
                    window.welcomeState.files = files;
                    showCount("file-count", "no-files", files.length);
                    filesDone = true;
                    finished();
                });
            });
            projectsDone = true;
            finished();
        });
    });
    Array.prototype.forEach.call(document.querySelectorAll("[data-menu]"), function (link) {
        link.addEventListener("click", function (event) {
            event.preventDefault();
            form[link.getAttribute("data-menu")].Click(function () {});
        });
    });
    // The help pages open in the IDE's help viewer.
    Array.prototype.forEach.call(document.querySelectorAll("[data-help]"), function (link) {
        link.addEventListener("click", function (event) {
            event.preventDefault();
            app.OpenHelpURL(link.getAttribute("data-help"));
        });
    });
    document.getElementById("manage-projects").addEventListener("click", function (event) {
        event.preventDefault();
        app.ManageClosedProjects();
    });
}

document.addEventListener("DOMContentLoaded", function () {
    if (!(window.qt && qt.webChannelTransport && window.QWebChannel)) {
        document.getElementById("no-bridge").hidden = false;
        window.welcomeState.ready = true;
        return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
        fill(channel.objects.external.Application);
    });
});
