<?xml version="1.0" encoding="utf-8"?>
<!--
  The Help Insight page of a PHP code element, made from the "member"
  document code insight writes: the element's header, where it is declared
  (a "helpinsight:" link that opens the file at the declaration), the first
  sentence of its documentation, its parameters and its return type.

  The link's address is "helpinsight:", ten characters ("//declare/"), the
  file name, "?", the line, "," and the column.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="utf-8" indent="no"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>
        <style type="text/css">
          html, body { margin: 0; padding: 0; background: #FFFFC6; }
          body { font-family: Tahoma, "DejaVu Sans", sans-serif; font-size: 8pt; color: #000000;
                 padding: 3px 5px 4px 5px; display: inline-block; }
          .header { font-weight: bold; white-space: nowrap; }
          .source { margin-top: 2px; white-space: nowrap; }
          .source a { color: #0000C0; }
          .summary { margin-top: 4px; max-width: 420px; }
          .caption { margin-top: 4px; font-weight: bold; }
          .param { margin-left: 10px; white-space: nowrap; }
          .name { font-style: italic; }
          .cref { font-weight: bold; }
        </style>
      </head>
      <body>
        <xsl:apply-templates select="member"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="member">
    <div class="header"><xsl:value-of select="@DisplayName"/></div>
    <xsl:apply-templates select="source"/>
    <xsl:for-each select="summary">
      <div class="summary"><xsl:apply-templates/></div>
    </xsl:for-each>
    <xsl:if test="param">
      <div class="caption">Parameters</div>
      <xsl:for-each select="param">
        <div class="param"><span class="name"><xsl:value-of select="@name"/></span>
          <xsl:if test="normalize-space(.) != ''"> &#8211; <xsl:value-of select="."/></xsl:if>
        </div>
      </xsl:for-each>
    </xsl:if>
    <xsl:for-each select="returns">
      <div class="caption">Returns</div>
      <div class="param"><xsl:value-of select="."/></div>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="source">
    <xsl:if test="@declaredIn != ''">
      <div class="source">Declared in
        <a href="{concat('helpinsight://declare/', @declaredIn, '?', @declaredOn)}"><xsl:value-of
            select="@declaredInShort"/></a>
        (<xsl:value-of select="substring-before(@declaredOn, ',')"/>)
      </div>
    </xsl:if>
  </xsl:template>

  <xsl:template match="link">
    <span class="cref"><xsl:value-of select="@DisplayName"/></span>
  </xsl:template>
</xsl:stylesheet>
