// The code editor's own language mode ("ace/mode/pelm"), as three modules in Ace 1.2.8's module form. It needs
// only what ace.js itself carries (text mode, C-style behaviour, base folding, token iterator).
ace.define("ace/mode/folding/pelm",["require","exports","module","ace/lib/oop","ace/range","ace/mode/folding/fold_mode","ace/token_iterator"], function(require, exports, module) {
"use strict";

var oop = require("../../lib/oop");
var Range = require("../../range").Range;
var BaseFoldMode = require("./fold_mode").FoldMode;
var TokenIterator = require("../../token_iterator").TokenIterator;

var FoldMode = exports.FoldMode = function() {};
oop.inherits(FoldMode, BaseFoldMode);

(function() {

    // Without the "i" flag: only lower-case block words open or close a fold.
    this.foldingStartMarker = /\b(event|^if|^#if|function|enum|class|module|^for|^try|catch|while|do)\b/;
    this.foldingStopMarker = /\b(#endif|end|next|wend|loop)\b/;

    // The word that closes a block, chosen by the last token of its opening row. A switch rather than an
    // object lookup, so that a token such as "constructor" cannot pick up an inherited member.
    this.closingWord = function(text) {
        switch (text) {
        case "for":
        case "1":
            return "next";
        case "while":
            return "wend";
        case "try":
            return "catch";
        case "catch":
            return "end";
        case "#if":
            return "#endif";
        default:
            return "end";
        }
    };

    this.getFoldWidgetRange = function(session, foldStyle, row) {
        var line = session.getLine(row);
        if (!this.foldingStartMarker.test(line))
            return null;

        var column = line.length;
        var iterator = new TokenIterator(session, row, column);
        var token = iterator.getCurrentToken();
        if (!token)
            return null;

        // The search starts after the row's last token, so a range never runs backwards.
        var closing = this.closingWord(token.value);
        while ((token = iterator.stepForward())) {
            if (token.value === closing)
                return new Range(row, column, iterator.getCurrentTokenRow(), iterator.getCurrentTokenColumn());
        }
        return null;
    };

}).call(FoldMode.prototype);

});

ace.define("ace/mode/pelm_highlight_rules",["require","exports","module","ace/lib/oop","ace/mode/text_highlight_rules"], function(require, exports, module) {
"use strict";

var oop = require("../lib/oop");
var TextHighlightRules = require("./text_highlight_rules").TextHighlightRules;

var PelmHighlightRules = function() {

    var keywordMapper = this.createKeywordMapper({
        "keyword.control.pelm": "#EndIf|#ElseIf|#Bad|#Else|#EndIf|#If|#Pragma|#Tag|AddHandler|AddressOf|Array"
            + "|Assigns|Break|ByRef|ByVal|Call|Case|Catch|Class|Const|Continue|CType|Declare|Delegate|Dim|Do|DownTo"
            + "|Each|Else|ElseIf|End|Enum|Event|Exception|Exit|Extends|False|Finally|For|Function|GetTypeInfo"
            + "|Global|GoTo|Handles|If|Implements|In|Inherits|Inline68k|Interface|Lib|Loop|Me|Module|Namespace"
            + "|New|Next|Nil|Object|Of|Optional|ParamArray|Property|Raise|RaiseEvent|Redim|RemoveHandler|Return"
            + "|Select|Self|Shared|Soft|Static|Step|Structure|Sub|Super|Then|To|True|Try|Until|WeakAddressOf"
            + "|Wend|While|With",
        "storage.type.pelm": "Byte|Short|Integer|Int8|Int16|Int32|Int64|UInt8|UInt16|UInt32|UInt64|Boolean"
            + "|Single|Double|Currency|String|Color|Variant|Ptr|CString|PString|WString|CFStringRef|WindowPtr"
            + "|OSType|Auto|Text",
        "storage.modifier.pelm": "Private|Protected|Public",
        "keyword.operator.pelm": "Mod|And|Not|Or|Xor|As|Is|IsA"
    }, "identifier", true);

    this.$rules = {
        "start": [
            {
                token: "meta.ending-space",
                regex: "$"
            },
            {
                token: null,
                regex: "^(?=\\t)",
                next: "state_3"
            },
            {
                token: null,
                regex: "^(?= )",
                next: "state_4"
            },
            {
                token: [
                    "text",
                    "storage.type.function.pelm",
                    "text",
                    "entity.name.function.pelm",
                    "text",
                    "punctuation.definition.parameters.pelm",
                    "variable.parameter.function.pelm",
                    "punctuation.definition.parameters.pelm"
                ],
                regex: "^(\\s*)(Function|Sub)(\\s+)([a-zA-Z_]\\w*)(\\s*)(\\()([^)]*)(\\))"
            },
            {
                // The case-insensitive flag applies to the whole state.
                token: "punctuation.definition.comment.pelm",
                regex: "'|//(?=\\s|$)",
                next: "comment",
                caseInsensitive: true
            },
            {
                token: "punctuation.definition.string.begin.pelm",
                regex: '"',
                next: "string"
            },
            {
                token: "punctuation.definition.variable.pelm",
                regex: "(\\$)[a-zA-Z_x7f-xff][a-zA-Z0-9_x7f-xff]*?\\b\\s*"
            },
            {
                token: "constant.numeric.pelm",
                regex: "-?\\b(?:(?:0(?:x|X)[0-9a-fA-F]*)|(?:(?:[0-9]+\\.?[0-9]*)|(?:\\.[0-9]+))(?:(?:e|E)(?:\\+|-)?[0-9]+)?)(?:L|l|UL|ul|u|U|F|f)?\\b"
            },
            {
                token: keywordMapper,
                regex: "\\w+"
            },
            {
                token: "entity.name.function.pelm",
                regex: "(?:(\\b[a-zA-Z_x7f-xff][a-zA-Z0-9_x7f-xff]*?\\b)(?=\\(\\)?))"
            },
            {
                token: "keyword.operator.pelm",
                regex: "\\-|\\+|\\*\\/|\\>|\\<|\\=|\\&"
            }
        ],
        "state_3": [
            {
                token: ["meta.odd-tab.tabs", "meta.even-tab.tabs"],
                regex: "(\\t)(\\t)?"
            },
            {
                token: "meta.leading-space",
                regex: "(?=[^\\t])",
                next: "start"
            },
            {
                token: "meta.leading-space",
                regex: ".",
                next: "state_3"
            }
        ],
        "state_4": [
            {
                token: ["meta.odd-tab.spaces", "meta.even-tab.spaces"],
                regex: "(  )(  )?"
            },
            {
                token: "meta.leading-space",
                regex: "(?=[^ ])",
                next: "start"
            },
            {
                defaultToken: "meta.leading-space"
            }
        ],
        "comment": [
            {
                token: "comment.line.apostrophe.pelm",
                regex: "$|(?=(?:%>))",
                next: "start"
            },
            {
                token: "comment.line.doubleslash.pelm",
                regex: "//$",
                next: "start"
            },
            {
                // A "//" inside a comment is comment text (an address, say): the comment runs on to the line end.
                token: "comment.line.doubleslash.pelm",
                regex: "//"
            },
            {
                defaultToken: "comment.line.apostrophe.pelm"
            }
        ],
        "string": [
            {
                token: "constant.character.escape.apostrophe.pelm",
                regex: '""'
            },
            {
                token: "string.quoted.double.pelm",
                regex: '"',
                next: "start"
            },
            {
                defaultToken: "string.quoted.double.pelm"
            }
        ]
    };
};

oop.inherits(PelmHighlightRules, TextHighlightRules);

exports.PelmHighlightRules = PelmHighlightRules;
});

ace.define("ace/mode/pelm",["require","exports","module","ace/lib/oop","ace/mode/text","ace/mode/pelm_highlight_rules","ace/mode/folding/pelm"], function(require, exports, module) {
"use strict";

var oop = require("../lib/oop");
var TextMode = require("./text").Mode;
var PelmHighlightRules = require("./pelm_highlight_rules").PelmHighlightRules;
var FoldMode = require("./folding/pelm").FoldMode;

var Mode = function() {
    this.HighlightRules = PelmHighlightRules;
    this.foldingRules = new FoldMode();
    this.$behaviour = this.$defaultBehaviour;
};
oop.inherits(Mode, TextMode);

(function() {

    // Comment toggling writes the first.
    this.lineCommentStart = ["'", "//"];

    this.$id = "ace/mode/pelm";
}).call(Mode.prototype);

exports.Mode = Mode;
});
