#!/usr/bin/env python3
"""Generate the sample corpus served by the loopback sample search endpoint.

Writes resources/sample-corpus.json (share-page records for ten cloud-drive
types) and resources/sample-apps.json (recommended apps). Deterministic:
re-running produces byte-identical files.
"""
import json
import os
import random
import string

rng = random.Random(20261212)
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
B62 = string.digits + string.ascii_letters
LOW = string.digits + string.ascii_lowercase

def rs(chars, n):
    return "".join(rng.choice(chars) for _ in range(n))

def digits(n):
    return str(rng.randint(1, 9)) + rs(string.digits, n - 1)

def size(lo, hi, unit):
    return "%.1f%s" % (rng.uniform(lo, hi), unit)

MOVIES = ["肖申克的救赎", "霸王别姬", "阿甘正传", "泰坦尼克号", "盗梦空间", "星际穿越", "让子弹飞",
          "无间道", "大话西游", "千与千寻", "海上钢琴师", "这个杀手不太冷", "功夫", "教父",
          "楚门的世界", "美丽人生", "辛德勒的名单", "机器人总动员", "指环王 护戒使者", "阿凡达",
          "钢铁侠3", "速度与激情6", "变形金刚4", "心花路放", "智取威虎山", "少年派的奇幻漂流"]
QUALITY = ["1080P 高清", "1080P 中英双字", "BD1080P 国语中字", "720P 高清", "HD 国英双语", "1080P 蓝光原盘"]
TV = ["权力的游戏 第四季", "生活大爆炸 第七季", "纸牌屋 第二季", "神探夏洛克 第三季", "绝命毒师 全五季",
      "甄嬛传 全76集", "来自星星的你 全21集", "爱情公寓4", "越狱 第一季", "行尸走肉 第五季",
      "老友记 全十季", "Tom & Jerry 猫和老鼠 全集"]
MUSIC = ["周杰伦 全部专辑", "陈奕迅 精选集", "邓丽君 经典金曲", "Beyond 全集", "王菲 经典专辑",
         "Taylor Swift 1989", "Adele 21", "李宗盛 经典老歌", "张学友 精选", "五月天 全部专辑",
         "古典音乐 巴赫 全集", "Kenny G 萨克斯 纯音乐"]
NOVELS = ["三体 全集", "盗墓笔记 全集", "鬼吹灯 全八册", "金庸武侠小说全集", "平凡的世界", "百年孤独",
          "明朝那些事儿 全集", "哈利波特 1-7", "活着 余华", "围城 钱钟书", "斗破苍穹", "诛仙 全集"]
TECH = ["Python编程从入门到实践", "Python核心编程 第二版", "流畅的Python", "深入理解计算机系统",
        "C++ Primer 第5版", "算法导论 第三版", "代码大全 第2版", "Head First Java", "鸟哥的Linux私房菜",
        "设计模式 可复用面向对象软件的基础", "Python数据分析 (O'Reilly)", "JavaScript权威指南 第6版"]
SOFT = ["Photoshop CS6 绿色版", "Office 2013 专业增强版", "Windows 7 旗舰版 64位 ISO", "AutoCAD 2014 破解版",
        "Visual Studio 2013 Ultimate", "MATLAB R2014a", "Python 2.7.8 安装包 + 常用库", "迅雷7 去广告版",
        "Notepad++ 6.6 中文版", "WinRAR 5.1 简体中文版"]
COURSES = ["Python 零基础入门教程", "Java 从入门到精通 视频教程", "PHP 开发实战教程", "Photoshop 入门教程",
           "新概念英语 全四册 教程", "考研数学 强化班 视频教程", "Excel 函数与图表教程", "C# 入门经典(第6版) 教程",
           "Android 开发 视频教程", "吉他 零基础入门 教程", "Linux 运维 实战教程", "Python 爬虫 实战教程",
           "斯坦福 机器学习 公开课 中文字幕"]
GAMES = ["仙剑奇侠传五 前传", "我的世界 Minecraft 1.7.10", "植物大战僵尸 年度版", "古墓丽影9 中文版",
         "魔兽争霸3 冰封王座", "红色警戒2 尤里的复仇", "饥荒 Don't Starve 联机版", "超级马里奥 合集"]
DOCS = [("2014 国家公务员考试 真题+解析", "pdf"), ("英语四级 历年真题", "pdf"), ("毕业论文 格式模板", "doc"),
        ("#精选# 个人简历模板 50套", "doc"), ("工作总结 PPT 模板", "ppt"), ("考研英语 核心词汇", "pdf"),
        ("驾照 科目一 题库 2014", "pdf"), ("会计从业资格 教材", "pdf")]
USERS = ["小明", "jack_lee", "电影天堂", "书虫001", "音乐小站", "dev_ops", "学霸君", "一叶知秋", "老王", "cloud_share"]

def movie():
    n, q, y = rng.choice(MOVIES), rng.choice(QUALITY), rng.randint(1990, 2014)
    t = rng.choice(["电影 {n} {q}", "{n} ({y}) {q} 电影下载", "[电影] {n} {q}"]).format(n=n, q=q, y=y)
    return t, "%s.%s.mkv" % (n.replace(" ", "."), q.split()[0]), size(1.2, 9.5, "G"), \
        "%s，经典电影%s版本，画质清晰无水印。" % (n, q)

def tv():
    n = rng.choice(TV)
    return "%s %s" % (n, rng.choice(["高清 中英字幕", "1080P 全集", "720P 美剧", "国语 全集"])), \
        n.replace(" ", "_") + ".rar", size(3, 40, "G"), "%s 全集打包下载，每集均为高清版本。" % n

def music():
    n = rng.choice(MUSIC)
    kind = rng.choice(["无损音乐 FLAC", "音乐 MP3 320K", "无损音乐 APE"])
    return "%s %s" % (n, kind), n.replace(" ", "-") + ".zip", size(200, 990, "M"), \
        "%s 整理版，%s，共收录百余首歌曲。" % (n, kind)

def novel():
    n = rng.choice(NOVELS)
    ext = rng.choice(["txt", "epub", "pdf"])
    return "%s 小说 %s" % (n, ext), "%s.%s" % (n, ext), size(0.3, 25, "M"), \
        "%s 完整版小说电子书，%s 格式，排版精美。" % (n, ext)

def tech():
    n = rng.choice(TECH)
    return "%s.pdf" % n, "%s.pdf" % n, size(3, 90, "M"), "%s 高清扫描版 pdf 电子书，带书签目录。" % n

def software():
    n = rng.choice(SOFT)
    return n, n.split()[0] + ".exe", size(20, 3900, "M"), "%s 下载，亲测可用，安装教程见压缩包内说明。" % n

def course():
    n = rng.choice(COURSES)
    return "%s 全套视频" % n, n.replace(" ", "") + ".zip", size(1, 20, "G"), \
        "%s，共%d讲，附课件和源码。" % (n, rng.randint(12, 120))

def game():
    n = rng.choice(GAMES)
    return "%s 硬盘版 免安装" % n, n.split()[0] + ".iso", size(0.5, 15, "G"), "%s 绿色硬盘版，解压即玩。" % n

def doc():
    n, ext = rng.choice(DOCS)
    return "%s.%s" % (n, ext), "%s.%s" % (n.replace(" ", ""), ext), size(0.2, 30, "M"), \
        "%s %s 文档，可直接打印使用。" % (n, ext)

KINDS = [movie, tv, music, novel, tech, software, course, game, doc]
MIX = [7, 4, 4, 3, 3, 2, 3, 2, 2]          # per type, 30 in all
MIX_BAIDU = [13, 3, 3, 2, 2, 1, 2, 2, 2]   # more movies so a 电影 search pages

TYPES = [  # (suffixes, url maker)
    (["_免费高速下载|百度云 网盘-分享无限制", "_免费高速下载|百度云"],
     lambda: "http://pan.baidu.com/s/1" + rs(B62, 7) if rng.random() < 0.75 else
     "http://pan.baidu.com/share/link?shareid=%s&uk=%s" % (digits(rng.randint(7, 9)), digits(10))),
    (["|360云盘", " 360云盘"], lambda: "http://yunpan.cn/c" + rs(B62, 12)),
    (["_华为网盘"], lambda: "http://dl.vmall.com/c0" + rs(LOW, 8)),
    (["|新浪微盘"], lambda: "http://vdisk.weibo.com/s/" + rs(B62, rng.randint(8, 12))),
    (["_115网盘礼包"], lambda: "http://115.com/lb/5lb" + rs(LOW, 7)),
    (["|迅雷快传"], lambda: "http://kuai.xunlei.com/d/" + rs(string.ascii_uppercase, rng.randint(8, 12))),
    (["_QQ旋风分享"], lambda: "http://fenxiang.qq.com/share/index.php/share/share_c/index/" + rs(B62, 8)),
    (["_金山快盘"], lambda: "http://www.kuaipan.cn/file/id_%s.htm" % digits(16)),
    (["|微云"], lambda: "http://share.weiyun.com/" + rs("0123456789abcdef", 32)),
    (["- 搜云论坛"], lambda: "http://www.souyunbbs.com/thread-%s-1-1.html" % digits(5)),
]

def record(typ, kind):
    core, fname, sz, blurb = kind()
    suffixes, url = TYPES[typ]
    user = rng.choice(USERS)
    date = "%d-%02d-%02d" % (rng.randint(2012, 2014), rng.randint(1, 12), rng.randint(1, 28))
    if typ == 9:
        content = "[资源分享] %s 楼主: %s 发表于 %s 回复: %d 查看: %d %s" % (
            core, user, date, rng.randint(0, 300), rng.randint(50, 20000), blurb)
    else:
        content = "文件名: %s 文件大小: %s 分享者: %s 分享时间: %s %s" % (fname, sz, user, date, blurb)
    if rng.random() < 0.3:
        content += " ..."
    return {"type": typ, "title": core + rng.choice(suffixes), "content": content, "url": url()}

def make_records():
    records = []
    for typ in range(10):
        kinds = [k for k, n in zip(KINDS, MIX_BAIDU if typ == 0 else MIX) for _ in range(n)]
        rng.shuffle(kinds)
        seen = set()
        for kind in kinds:
            rec = record(typ, kind)
            while rec["title"] in seen:
                rec = record(typ, kind)
            seen.add(rec["title"])
            records.append(rec)
    return records

APPS = [
    ("网盘搜索助手", "一键搜索百度云、360云盘、微盘等网盘公开分享的资源，电影、音乐、电子书应有尽有。"),
    ("美剧追踪", "热门美剧更新提醒，中英字幕资源随时查看，追剧再也不怕错过。"),
    ("电子书阅读器", "支持 txt、epub、pdf 多种格式，夜间模式护眼阅读，海量免费小说。"),
    ("影视大全", "最新电影、电视剧、综艺在线看，高清 1080P 片源每日更新。"),
    ("音乐雷达", "听歌识曲，无损音乐下载，周杰伦、陈奕迅等热门歌手全部专辑。"),
    ("编程学堂", "Python、Java、C++ 入门教程合集，碎片时间学编程。"),
    ("文件管家", "手机文件管理利器，支持压缩包解压、网盘同步与局域网传输。"),
    ("考试题库", "公务员、四六级、驾照科目一等历年真题，离线刷题。"),
]

def make_apps():
    apps = []
    for i, (name, desc) in enumerate(APPS, 1):
        apps.append({"id": str(i) if i == 7 else i, "appName": name,
                     "appIcon": "http://img.appsou.cn/icon/%d/icon.png" % (1000 + i),
                     "appDesc": desc, "url": "https://itunes.apple.com/cn/app/id%s" % digits(9)})
    return apps

def write(name, obj):
    with open(os.path.join(ROOT, name), "w", encoding="utf-8") as f:
        json.dump(obj, f, ensure_ascii=False, indent=1)
        f.write("\n")

if __name__ == "__main__":
    os.makedirs(ROOT, exist_ok=True)
    records = make_records()
    write("sample-corpus.json", {"records": records})
    write("sample-apps.json", {"apps": make_apps()})
    print("wrote %d records, %d apps to %s" % (len(records), len(APPS), os.path.normpath(ROOT)))
